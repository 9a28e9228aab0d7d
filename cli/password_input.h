// Reading passwords without showing them on the command line or the screen.
// Every password comes back as UTF-8, whatever the platform.
#pragma once

#include <cstdio>
#include <string>

#include "text/secret.h"

// The password a file's bytes hold: its first line as UTF-8. A UTF-8 byte
// order mark is dropped; a UTF-16 file (little or big endian) is recognised
// by its byte order mark and decoded; the line end (LF, CR LF or CR) and
// anything after it are ignored. False with a reason in `error` when the
// bytes are not UTF-8 or UTF-16 text, or the line holds a NUL character.
bool DecodePasswordText(const Secret& bytes, Secret& password, std::string& error);

// Reads what DecodePasswordText needs from `stream`: up to and including the
// first line end, so a pipe that stays open after the line does not stall it.
// False with a reason when reading fails or no line end comes within 64 KiB.
// The caller gives `stream` a WipedStreamBuffer first, or for standard input
// calls ReadStandardInputUnbuffered.
bool ReadPasswordStream(std::FILE* stream, Secret& password, std::string& error);

// The buffer a stream that carries secrets reads through, in place of the
// one stdio would allocate and free unwiped; wiped when it goes. Set up
// right after the stream is opened, before any read; it must outlive the
// stream's use (close the stream first, or read nothing more from it).
class WipedStreamBuffer {
public:
    explicit WipedStreamBuffer(std::FILE* stream);
    ~WipedStreamBuffer() { Wipe(); }
    WipedStreamBuffer(const WipedStreamBuffer&) = delete;
    WipedStreamBuffer& operator=(const WipedStreamBuffer&) = delete;
    // Wipes what the stream has buffered so far.
    void Wipe() noexcept;

private:
    char buffer[4096];
};

// Standard input is read a byte at a time from the first call on, which
// comes before anything reads it: no stdio buffer holds what it brings, and
// what follows a password's line stays unread for the next reader (a
// second prompt typed ahead) instead of being wiped with a buffer.
void ReadStandardInputUnbuffered();

// Whether standard input is a terminal (a console on Windows).
bool StdinIsTerminal();

// Asks on the terminal with echo turned off and reads one line as UTF-8
// (through the console's wide interface on Windows). False when nothing was
// read or the text is not valid.
bool PromptPassword(const char* prompt, Secret& password);
