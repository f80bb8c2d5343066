/*
 * Puts the operating-system calls the program uses behind one set of functions. The Windows branch
 * converts UTF-8 paths to wide strings and C runtime descriptors to system handles, while the
 * POSIX branch calls the system directly. Descriptors from the Open functions are passed to
 * LockFile, ReadAt, WriteAt, Truncate, FileSize and CloseFile. Failures come back as -1, false or
 * an empty result rather than as exceptions, and on POSIX several calls retry after EINTR.
 */
#include "platform/sys/Sys.h"

#include "platform/sys/Utf8Path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sys {

#ifdef _WIN32
namespace {

std::wstring Wide(const std::string& s) { return PathFromUtf8(s).native(); }

// Two passes: the first asks only for the byte count, and the second converts into a string of
// that size. Empty input returns early, because the call rejects a zero length.
std::string Narrow(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Maps a C runtime descriptor to its system handle without taking ownership. The handle is still
// closed through CloseFile.
HANDLE Handle(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Windows locks are mandatory on the bytes they cover, so the lock sits on one byte far
// beyond any data: it excludes other lockers and never the holder's own reads and writes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

// _O_NOINHERIT plays the part that O_CLOEXEC plays in the POSIX branch.
int OpenReadWrite(const std::string& path) { return ::_wopen(Wide(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT); }

int OpenRead(const std::string& path, bool* busy) {
    // This branch never reports busy; only the POSIX open can detect a lease.
    if (busy)
        *busy = false;
    return ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int OpenOrCreate(const std::string& path) {
    return ::_wopen(Wide(path).c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

void CloseFile(int fd) { ::_close(fd); }

bool LockFile(int fd, bool exclusive, bool wait) {
    OVERLAPPED ov{};
    // With Offset left at 0, the locked byte sits at 0x7FFFFFFF × 2^32 = 0x7FFFFFFF00000000.
    ov.OffsetHigh = kLockOffsetHigh;
    DWORD flags = 0;
    if (exclusive)
        flags |= LOCKFILE_EXCLUSIVE_LOCK;
    if (!wait)
        flags |= LOCKFILE_FAIL_IMMEDIATELY;
    // The length is given as low 1 and high 0, so exactly one byte is locked.
    return ::LockFileEx(Handle(fd), flags, 0, 1, 0, &ov) != 0;
}

void UnlockFile(int fd) {
    // UnlockFileEx must name the same byte range that LockFile locked, or it does not release it.
    OVERLAPPED ov{};
    ov.OffsetHigh = kLockOffsetHigh;
    ::UnlockFileEx(Handle(fd), 0, 1, 0, &ov);
}

std::int64_t ReadAt(int fd, void* data, std::size_t size, std::int64_t at) {
    OVERLAPPED ov{};
    // The offset is split into 32-bit halves: at = 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(Handle(fd), data, static_cast<DWORD>(size), &got, &ov))
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

std::int64_t WriteAt(int fd, const void* data, std::size_t size, std::int64_t at) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!::WriteFile(Handle(fd), data, static_cast<DWORD>(size), &put, &ov))
        return -1;
    return put;
}

bool Truncate(int fd, std::int64_t size) { return ::_chsize_s(fd, size) == 0; }

std::int64_t FileSize(int fd) {
    struct _stati64 st {};
    return ::_fstati64(fd, &st) == 0 ? st.st_size : -1;
}

// Flushes only the system's buffers, so the stream's own buffer must already be emptied by fflush,
// as IniFile's SaveAtomically does.
bool SyncStream(std::FILE* f) { return ::FlushFileBuffers(Handle(::_fileno(f))) != 0; }

// The system's own listing: the C runtime's (which std::filesystem uses) makes each
// folder's path absolute in a MAX_PATH buffer and lists nothing in a longer one.
std::vector<FolderEntry> ListFolder(const std::string& folder, bool* unlisted) {
    std::vector<FolderEntry> entries;
    if (unlisted)
        *unlisted = false;
    std::wstring base = Wide(folder);
    // A separator is added so that base + name forms each child's path, for both the pattern and
    // the link lookup.
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/')
        base += L'\\';
    WIN32_FIND_DATAW data;
    // FindExInfoBasic leaves out the short alternate names, and FIND_FIRST_EX_LARGE_FETCH asks for
    // larger batches.
    const HANDLE find = ::FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (unlisted)
            *unlisted = error != ERROR_ACCESS_DENIED && error != ERROR_FILE_NOT_FOUND;
        return entries;
    }
    do {
        const std::wstring name = data.cFileName;
        // continue jumps to the while condition, so the next entry is still fetched.
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = data.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))  // junctions and links to folders
                entries.push_back({Narrow(name), true});
        } else if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            entries.push_back({Narrow(name), false});
        } else {
            // A link to a file: kept when what it leads to is a file.
            const DWORD target = ::GetFileAttributesW((base + name).c_str());
            if (target != INVALID_FILE_ATTRIBUTES && !(target & FILE_ATTRIBUTE_DIRECTORY))
                entries.push_back({Narrow(name), false});
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return entries;
}

bool RenameOver(const std::string& from, const std::string& to) {
    // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // The Windows error is mapped to errno because callers such as SaveAtomically report
    // strerror(errno). Only a denied access keeps its own code; everything else becomes EIO.
    errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    ::localtime_s(&tm, &t);
    return tm;
}

void SecureZero(void* data, std::size_t size) { ::SecureZeroMemory(data, size); }

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

void SetEnv(const std::string& name, const std::string& value) { ::_putenv_s(name.c_str(), value.c_str()); }

void UnsetEnv(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

std::string LoadedLibraryDir(const std::string& name) {
    HMODULE module = ::GetModuleHandleW(Wide(name).c_str());
    if (!module)
        return {};
    // 32768 wide characters cover the longest extended-length path plus its terminator.
    std::wstring path(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // On failure n is 0, so the path stays empty, no separator is found, and the result is "".
    path.resize(n);
    const auto sep = path.find_last_of(L"\\/");
    // Cuts at the last separator: "C:\a\b.dll" becomes "C:\a".
    path.resize(sep == std::wstring::npos ? 0 : sep);
    return Narrow(path);
}

std::string AccountName() {
    wchar_t name[257];  // UNLEN + 1
    DWORD size = 257;
    if (!::GetUserNameW(name, &size) || size == 0)
        return {};
    return Narrow(std::wstring(name, size - 1));  // size counts the terminating zero
}

#else

int OpenReadWrite(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }

int OpenRead(const std::string& path, bool* busy) {
    // A FIFO put where a file was listed would hold a blocking open until a writer came.
    // Opened without waiting, it cannot be read either: the positional reads fail on it
    // at once. (A look at the file's type would cost a system call for every file.) A
    // lease that another process holds fails the open without waiting as well.
    int fd;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) < 0 && errno == EINTR) {
    }
    // Uses the errno of the last open. EWOULDBLOCK and EAGAIN are both checked because they need
    // not be the same value.
    if (busy)
        *busy = fd < 0 && (errno == EWOULDBLOCK || errno == EAGAIN);
    return fd;
}

// 0644 is further narrowed by the process umask.
int OpenOrCreate(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); }

void CloseFile(int fd) { ::close(fd); }

bool LockFile(int fd, bool exclusive, bool wait) {
    // For example, exclusive without waiting gives LOCK_EX | LOCK_NB, while shared with waiting
    // gives LOCK_SH alone.
    const int op = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int rc;
    // A waiting lock can be interrupted by a signal, so EINTR restarts it instead of reporting
    // failure.
    while ((rc = ::flock(fd, op)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

void UnlockFile(int fd) { ::flock(fd, LOCK_UN); }

std::int64_t ReadAt(int fd, void* data, std::size_t size, std::int64_t at) {
    ssize_t n;
    // A short count is returned as is, and 0 means end of file, so callers must loop for a full
    // buffer.
    while ((n = ::pread(fd, data, size, static_cast<off_t>(at))) < 0 && errno == EINTR) {
    }
    return n;
}

std::int64_t WriteAt(int fd, const void* data, std::size_t size, std::int64_t at) {
    ssize_t n;
    while ((n = ::pwrite(fd, data, size, static_cast<off_t>(at))) < 0 && errno == EINTR) {
    }
    return n;
}

bool Truncate(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

std::int64_t FileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool SyncStream(std::FILE* f) { return ::fsync(::fileno(f)) == 0; }

std::vector<FolderEntry> ListFolder(const std::string& folder, bool* unlisted) {
    namespace fs = std::filesystem;
    std::vector<FolderEntry> entries;
    std::error_code ec;
    // skip_permission_denied turns a denied folder into an empty listing with no error, so
    // unlisted stays false there, as in the Windows branch.
    fs::directory_iterator it(PathFromUtf8(folder), fs::directory_options::skip_permission_denied, ec);
    if (unlisted)
        *unlisted = static_cast<bool>(ec);
    // increment(ec) ends the loop on the first error, and the entries gathered so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // The entry's own type comes with the folder listing: only a link (or an entry
        // of unknown type) costs a look at the file itself.
        std::error_code sec;
        bool isFolder = false;
        if (it->is_symlink(sec)) {
            // status() follows the link, so only a link whose target is a regular file survives.
            if (sec || !fs::is_regular_file(it->status(sec)) || sec)
                continue;
        } else if (sec) {
            continue;
        } else if (it->is_directory(sec)) {
            isFolder = true;
        } else if (sec || !it->is_regular_file(sec) || sec) {
            continue;
        }
        entries.push_back({Utf8FromPath(it->path().filename()), isFolder});
    }
    return entries;
}

// rename(2) replaces an existing target in one step and sets errno on failure for the caller to
// report.
bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

void SecureZero(void* data, std::size_t size) { ::explicit_bzero(data, size); }

int ProcessId() { return static_cast<int>(::getpid()); }

void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

namespace {
// Carries the searched name in and the found folder out through the void pointer of
// dl_iterate_phdr.
struct LibrarySearch {
    const std::string* name;
    std::string dir;
};

// Returning 1 stops dl_iterate_phdr, so the first library whose path contains the name wins. The
// main program's empty name matches only an empty search.
int FindLibrary(dl_phdr_info* info, std::size_t, void* out) {
    auto* search = static_cast<LibrarySearch*>(out);
    const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    if (path.find(*search->name) == std::string_view::npos)
        return 0;
    const auto slash = path.rfind('/');
    // With no slash the folder is empty; "/usr/lib/libx.so" gives "/usr/lib".
    search->dir = std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash));
    return 1;
}
}  // namespace

std::string LoadedLibraryDir(const std::string& name) {
    LibrarySearch search{&name, {}};
    ::dl_iterate_phdr(FindLibrary, &search);
    return search.dir;
}

std::string AccountName() {
    // Looks up the effective user, the one whose rights the process has, and copies the name out
    // of the returned record at once.
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_name ? std::string(pw->pw_name) : std::string();
}

#endif

}  // namespace sys
