#pragma once
#include <map>
#include <string>
#include <vector>

class Component;
class GameObject;

// Notes on an object what the Property Viewer's widgets change in one frame (GameObject::Edits):
// every property of every component is taken in its file form before the widgets are drawn and
// again after; a property whose value differs was changed by the designer, and components that
// came or went change the component list. Values that move by themselves (an animation's frame,
// a pool's level, where a dynamic depth puts the object) move while the world updates, never
// between the two, so they are never taken for edits.
class EditWatch
{
public:
    explicit EditWatch(GameObject* object);
    // Compares with the start and adds what changed to the object's edits.
    void Record();

private:
    using Values = std::map<std::string, std::string>;
    static Values ValuesOf(Component* component);

    GameObject* object;
    std::vector<Component*> components;
    std::map<Component*, Values> before;
};
