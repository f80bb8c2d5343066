/*
 * Holds one process-wide slot lock, with the mechanism chosen at compile time: a named mutex on
 * Windows, and elsewhere an exclusive non-blocking flock on a directory descriptor. TryTake first
 * drops any lock this object already has, then reports Taken, Held (someone else has it) or
 * CreationFailed. The handle or descriptor is the only state, and Held, Release, the destructor
 * and move assignment all work from it. A move swaps it for the empty value, so exactly one object
 * releases it.
 */
#include "platform/instance/InstanceLock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#endif

#include <utility>

InstanceLock::~InstanceLock() { Release(); }

// The members start empty, so the Release inside the move assignment does nothing here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept { *this = std::move(other); }

#ifdef _WIN32

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

InstanceLock::Result InstanceLock::TryTake(const std::string&, const std::string& name) {
    Release();
    // Cleared first so the ERROR_ALREADY_EXISTS test below can only come from this CreateMutexA
    // call.
    SetLastError(0);
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    if (!h)
        return Result::CreationFailed;
    // Another process has the name open. Closing our handle keeps us from holding its mutex alive.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return Result::Held;
    }
    // Takes ownership of the mutex just created, which Release later gives back with ReleaseMutex.
    WaitForSingleObject(h, INFINITE);
    handle_ = h;
    return Result::Taken;
}

bool InstanceLock::Held() const { return handle_ != nullptr; }

void InstanceLock::Release() {
    if (handle_) {
        ReleaseMutex(static_cast<HANDLE>(handle_));
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

#else

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::Result InstanceLock::TryTake(const std::string& folder, const std::string&) {
    Release();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::CreationFailed;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is read before close, which could change it. Only EWOULDBLOCK means another
        // descriptor holds the lock.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::Held : Result::CreationFailed;
    }
    fd_ = fd;
    return Result::Taken;
}

bool InstanceLock::Held() const { return fd_ >= 0; }

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

#endif
