#pragma once
#include <string>

class GameObject;

// Reads "GameObjectArchetypes/" + name + ".json" into a new object (in no list; no Init run).
// Null when the file cannot be read.
GameObject* LoadArchetypeFile(const std::string& name, bool uniqueName, bool deferred);
