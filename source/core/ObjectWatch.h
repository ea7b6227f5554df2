#pragma once

class GameObject;

// Tells one listener on the calling thread that an object changed where or whether it can
// collide: it moved, was switched on or off, gained or lost a component or a collider shape
// changed. The collision pass listens while it runs, so that what its own pushes and the
// behaviours' callbacks change is seen by the pairs still to come. Other threads (level
// loading) never reach the listener.
class ObjectWatch
{
public:
    using Listener = void (*)(void* context, GameObject* object);

    // Installs the listener for this thread; null stops listening.
    static void Listen(Listener listener, void* context);
    static void Changed(GameObject* object);
};
