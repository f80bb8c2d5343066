// Tested by tests/platform/instance/instancelock_test.cpp and tests/core/startup/slots_test.cpp
#pragma once

#include <string>

// Holds one instance slot for the life of the process. On Linux the slot is an
// exclusive, non-blocking flock on the workspace folder itself: the kernel frees
// it when the process dies, and the descriptor is not inherited by child processes.
// On Windows it is the named mutex of the slot.
class InstanceLock {
public:
    enum class Result { Taken, Held, CreationFailed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // folder: the slot's workspace folder (Linux); name: the mutex name (Windows).
    Result TryTake(const std::string& folder, const std::string& name);
    bool Held() const;
    void Release();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};
