/*
 * Keeps one listener per thread and calls it synchronously from Changed; on a thread that
 * installed none, Changed does nothing.
 */
#include "core/ObjectWatch.h"

namespace
{
struct Watcher
{
    ObjectWatch::Listener listener = nullptr;
    void* context = nullptr;
};
thread_local Watcher Current;
}

void ObjectWatch::Listen(Listener listener, void* context)
{
    Current.listener = listener;
    Current.context = listener ? context : nullptr;
}

void ObjectWatch::Changed(GameObject* object)
{
    if (Current.listener && object)
        Current.listener(Current.context, object);
}
