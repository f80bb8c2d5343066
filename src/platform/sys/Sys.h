// Tested by tests/platform/sys/sys_test.cpp
#pragma once

// The few operating-system calls the logic needs, one function each, with a POSIX and a
// Windows branch. Files are plain descriptors; paths are UTF-8.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace sys {

// Opens an existing file for reading and writing (binary, not inherited). -1 on failure
// with errno set.
int OpenReadWrite(const std::string& path);
// Opens an existing file for reading only (binary, not inherited), without ever waiting:
// a FIFO opens at once, and ReadAt fails on it. -1 on failure with errno set. busy, when
// given, tells whether the open failed because another process holds a lease on the file
// (Linux; a file server's): the open has asked the holder to let go, and the kernel takes
// the lease from it after its break time, so that an open tried again later succeeds.
int OpenRead(const std::string& path, bool* busy = nullptr);
// Opens or creates a file for reading and writing. -1 on failure with errno set.
int OpenOrCreate(const std::string& path);
void CloseFile(int fd);

// Advisory whole-file lock held by this descriptor: a second holder is refused
// (wait = false) or waits (wait = true); shared holders exclude only an exclusive one.
// Released by UnlockFile, by closing, or by the process ending.
bool LockFile(int fd, bool exclusive, bool wait);
void UnlockFile(int fd);

// Positional reads and writes that do not move the descriptor. Bytes moved, or -1.
std::int64_t ReadAt(int fd, void* data, std::size_t size, std::int64_t at);
std::int64_t WriteAt(int fd, const void* data, std::size_t size, std::int64_t at);
bool Truncate(int fd, std::int64_t size);
std::int64_t FileSize(int fd);  // -1 on failure

// One entry of a folder: its name (UTF-8) and whether it is a folder.
struct FolderEntry {
    std::string name;
    bool folder = false;
};
// The entries of a folder worth a walk, in no particular order: real folders (a link to a
// folder is left out, so no walk loops) and regular files (a link to one counts as one);
// FIFOs, sockets and devices are left out, as reading them could block or never end. An
// unreadable folder has none; unlisted, when given, tells whether that was for another
// reason than a denied access (a path longer than the system takes, say). On Windows
// paths beyond MAX_PATH are listed too, where the system allows long paths.
std::vector<FolderEntry> ListFolder(const std::string& folder, bool* unlisted = nullptr);

// Pushes a stream's written data down to the disk.
bool SyncStream(std::FILE* f);
// Replaces `to` by `from` in one step (the target may exist).
bool RenameOver(const std::string& from, const std::string& to);

std::tm LocalTime(std::time_t t);
// Clears memory in a way the compiler does not drop.
void SecureZero(void* data, std::size_t size);
int ProcessId();
// Sets an environment variable of this process (on Windows an empty value removes it).
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// The name of the account the process runs under, from the system's user database
// (not the environment); empty when the system does not know it.
std::string AccountName();

// The folder of the first loaded library whose file name contains `name` (POSIX) or
// whose module name is `name` (Windows); empty when none is loaded.
std::string LoadedLibraryDir(const std::string& name);

}  // namespace sys
