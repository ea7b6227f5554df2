/*
 * Gives work that needs OpenGL to the one thread with a current context: there it runs at once,
 * from elsewhere it is queued until RunQueued().
 */
#include "graphics/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Locks.h"

namespace
{
std::thread::id MainThreadId = std::this_thread::get_id();
std::atomic<bool> ContextMarked{false};
std::mutex QueueLock;
std::vector<std::function<void()>> Queued;
}

bool MainThread::IsCurrent()
{
    return std::this_thread::get_id() == MainThreadId;
}

void MainThread::MarkCurrent()
{
    MainThreadId = std::this_thread::get_id();
    ContextMarked = true;
}

bool MainThread::CanUseGL()
{
    return ContextMarked && IsCurrent();
}

void MainThread::Run(std::function<void()> fn)
{
    if (CanUseGL())
    {
        fn();
        return;
    }
    SpinLockGuard guard(QueueLock);
    Queued.push_back(std::move(fn));
}

void MainThread::RunQueued()
{
    VORINE_ASSERT_MAIN_THREAD();
    if (!CanUseGL())
        return;
    // The queue is swapped out under the lock and run after its release, so other threads can go
    // on queuing; what they add waits for the next call.
    std::vector<std::function<void()>> work;
    {
        SpinLockGuard guard(QueueLock);
        work.swap(Queued);
    }
    for (auto& fn : work)
        fn();
}
