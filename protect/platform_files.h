// The few file and text operations the job needs that differ between
// Windows and POSIX. Paths given to and returned by these are UTF-8, the
// form the PDF library takes on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Converts a text in the system's ANSI code page to UTF-8; returns false when
// the text is not valid in that code page. Identity where it is UTF-8 already.
bool AnsiToUtf8(const char* ansi, std::string& utf8);

// Converts UTF-8 to the ANSI code page, for texts shown to the user; returns
// false when a character has no form there.
bool Utf8ToAnsi(const std::string& utf8, std::string& ansi);

// What a source path names, found without opening it (a FIFO would block).
enum class PathKind { Missing, RegularFile, Other };
PathKind InspectPath(const std::string& path);

// True when both paths name one existing file (same volume and file id, or
// device and inode), whatever their texts.
bool IsSameFile(const std::string& first, const std::string& second);

// The new file a job writes beside its target, moved over the target only
// once all of it is on the disk. Removed when destroyed unless it replaced
// the target.
class SiblingTempFile {
public:
    SiblingTempFile() = default;
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    // Creates the file with a unique name in the folder of the target's
    // destination (a symbolic link is followed, so the link stays). Where the
    // target exists the new file takes its access rights from the start.
    // False when that folder takes no new file.
    bool Create(const std::string& target);
    const std::string& Path() const { return path_; }

    // Writes all of `data`; false with the system's text in `error`.
    bool Write(const unsigned char* data, std::size_t size, std::string& error);
    // Forces the data to the disk and closes the file; false with the system's text.
    bool Commit(std::string& error);
    // Puts the file in the destination's place. An existing destination
    // keeps its attributes and security; a read-only one, a folder or one
    // held open by another program is left as it was and false returned.
    bool ReplaceTarget();

private:
    std::string path_;
    std::string destination_;
    std::intptr_t file_ = -1;  // a file descriptor, or a HANDLE on Windows
    bool replaced_ = false;
};
