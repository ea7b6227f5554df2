#pragma once
#include <mutex>
#include <thread>

// Every shared list has one process-wide lock, kept beside the code that owns the list (the
// factory's and the state stack's here, the renderer's and the levels' with them). Locks are
// taken by repeating a try-lock until it succeeds, without sleeping; a failure other than "busy"
// surfaces as std::system_error from the mutex itself.
class SpinLockGuard
{
public:
    explicit SpinLockGuard(std::mutex& m) : mutex(m)
    {
        // After a short spin the thread gives its core away between tries: on a machine with
        // more threads than cores the holder may be waiting for one (a loading thread that lost
        // its core in the middle of a list), and spinning on would keep it waiting.
        for (int tries = 0; !mutex.try_lock(); ++tries)
        {
            if (tries >= 2000)
                std::this_thread::yield();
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
