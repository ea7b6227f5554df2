#pragma once
#include <mutex>

// Every shared list has one process-wide lock, kept beside the code that owns the list (the
// factory's and the state stack's here, the renderer's and the levels' with them). Locks are
// taken by repeating a try-lock until it succeeds, without sleeping; a failure other than "busy"
// surfaces as std::system_error from the mutex itself.
class SpinLockGuard
{
public:
    explicit SpinLockGuard(std::mutex& m) : mutex(m)
    {
        while (!mutex.try_lock())
        {
        }
    }
    ~SpinLockGuard() { mutex.unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    std::mutex& mutex;
};

extern std::mutex PrototypesLock;
extern std::mutex WorldObjectsLock;
extern std::mutex DeferredSpritesLock;
extern std::mutex StateStackLock;
