#pragma once
#include <cassert>
#include <functional>

// The OpenGL context is current on the main thread only. Code that may run on a level-loading
// thread asks IsMainThread() before touching GL and leaves the GL part for later; every GL
// wrapper asserts the main thread in debug builds.
class MainThread
{
public:
    // The thread that ran the static initialisers is the main thread; MarkCurrent() names
    // another one (it is called where the GL context is made current).
    static bool IsCurrent();
    static void MarkCurrent();
    // On the main thread, once MarkCurrent() said a GL context is current there. Without a
    // context (tests of the object model alone) GL work is left undone as off the main thread.
    static bool CanUseGL();

    // Runs fn at once when GL can be used; otherwise (another thread) queues it for RunQueued().
    // Never blocks: nothing waits for the main thread.
    static void Run(std::function<void()> fn);
    // Runs the queued work; main thread only (the renderer calls it at the start of a frame).
    static void RunQueued();
};

#define VORINE_ASSERT_MAIN_THREAD() assert(MainThread::IsCurrent() && "OpenGL call off the main thread")

// The first line of every GL wrapper: the main-thread check, then nothing at all without a
// context (the value given is returned).
#define VORINE_GL_OR_RETURN(...)          \
    VORINE_ASSERT_MAIN_THREAD();          \
    if (!MainThread::CanUseGL())          \
    return __VA_ARGS__
