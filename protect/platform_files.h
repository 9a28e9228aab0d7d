// The few file and text operations the job needs that differ between
// Windows and POSIX. Paths given to and returned by these are UTF-8, the
// form the PDF library takes on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What a path names, found without opening it for reading (a FIFO would
// block): Other is a device, a pipe or a socket.
enum class PathKind { Missing, RegularFile, Folder, Other };
PathKind InspectPath(const std::string& path);

// True when `path` names what no file can be written over: a device, a pipe
// or a socket (a link to one included), found without opening it; on
// Windows also any path whose last name the system keeps for a device
// (IsReservedDeviceName), whatever the folder holds. A missing path, a
// regular file and a folder are not.
bool IsSpecialFile(const std::string& path);

// True when both paths name one existing file (same volume and file id, or
// device and inode), whatever their texts.
bool IsSameFile(const std::string& first, const std::string& second);

// What a path names on the disk, found without opening it for reading.
// `key` is equal for two paths exactly when they name one file: an existing
// one by its volume and file id (device and inode), through links; a missing
// one by the nearest existing folder above it and the rest of the path,
// lexically normal, in one letter case where the file system ignores case.
struct PathIdentity {
    std::string key;
    bool exists = false;
    bool isFolder = false;
};
PathIdentity IdentifyPath(const std::string& path);

// False when a name in `path`, or the whole of it, is longer than the
// system takes.
bool PathFitsSystem(const std::string& path);

// Waits a short while for a source that another program holds without
// sharing (Windows only; elsewhere true at once). False with the system's
// text in `error` when it stays held or cannot be read.
bool WaitUntilReadable(const std::string& path, std::string& error);

// Removes the temporary files of the jobs still running in this process;
// safe in a signal handler and in a console control handler.
void RemoveUnfinishedTempFiles();

// What became of a finished temporary file.
enum class Placement { Placed, TargetExists, KeptAside, Failed };

// The new file a job writes beside its target, moved to the target only
// once all of it is on the disk. Held while it lives (a lock, or a handle
// that shares nothing but deletion), so that the next run writing into the
// folder can tell a file of a run that died, which it removes, from one
// still being written. Removed when destroyed unless it was placed or kept.
class SiblingTempFile {
public:
    SiblingTempFile() = default;
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    // Creates the file with a unique name in the folder of the target's
    // destination (a symbolic link is followed, so the link stays), after
    // removing the temporary files that dead runs left in that folder. Where
    // the target exists the new file takes its access rights from the start.
    // False when that folder takes no new file; `error` then holds the
    // system's text where it says more than a generic one would (a name too
    // long, a folder held by another program), else is empty.
    bool Create(const std::string& target, std::string& error);
    // After a failed Create: the folder refused a new file to anyone who is
    // not allowed to write there (read-only, or denied to this user).
    bool FolderRefused() const { return folderRefused; }
    const std::string& Path() const { return path; }

    // Writes all of `data`; false with the system's text in `error`.
    bool Write(const unsigned char* data, std::size_t size, std::string& error);
    // Forces the data to the disk; false with the system's text. The file
    // stays held until it is placed. It may run on another thread while
    // ReadAt reads: neither changes the object.
    bool Commit(std::string& error);
    // Reads the written file back through the handle that holds it: up to
    // `size` bytes at `offset` into `data`, their count in `read` (0 at the
    // end). False with the system's text.
    bool ReadAt(std::uint64_t offset, unsigned char* data, std::size_t size, std::size_t& read, std::string& error);
    // The bytes written.
    std::uint64_t Size() const { return written; }
    // Puts the file at the destination, which must still lie in the folder
    // the file was made in (else Failed, with words that say so). With `replace`, an existing
    // destination is replaced and keeps its attributes and security; a
    // read-only one or a folder is left as it was (Failed, empty `error`).
    // Without it the file is moved there only if nothing is there
    // (TargetExists otherwise). Another program holding a file is waited
    // for a short while, then Failed with the system's text in `error`; a
    // generic failure leaves `error` empty. KeptAside: the replace removed
    // the old file but the new one could not be moved there either; it
    // stays at Path(), and `error` says what happened.
    Placement PlaceAtTarget(bool replace, std::string& error);

private:
    // The two ways of placing it. Nothing when there is no target to replace
    // (or it went meanwhile): the place is then claimed like a free one.
    std::optional<Placement> ReplaceExistingTarget(std::string& error);
    // Moves the file to the destination only while nothing is there.
    Placement ClaimFreeTarget(std::string& error);
    // The file is at the destination: never removed, no longer held.
    Placement MarkPlaced();

    std::string path;
    std::string destination;
    std::intptr_t file = -1;  // a file descriptor, or a HANDLE on Windows
    // POSIX: the folder it was made in, held open, and its name there, so
    // that it is moved and removed there even when that folder is moved
    // away or replaced (by a link) meanwhile. Windows removes it through
    // its handle, and holds its folder so that it is not moved meanwhile.
    int folderFd = -1;
    std::string name;
    std::intptr_t folderHandle = -1;  // a HANDLE
    int slot = -1;                    // its entry among the unfinished files
    bool placed = false;              // placed, or kept on purpose: never removed
    bool folderRefused = false;
    std::uint64_t written = 0;
    std::uint64_t writebackFrom = 0;  // the first byte not yet sent to the disk (Linux)
};
