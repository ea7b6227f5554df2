#pragma once
#include <initializer_list>

// Rewrites archetypes of the game's data folder in the game's own writer form (every property of
// every component, in registration order), reading each as the game reads it; unlocked.
void RewriteDataArchetypes(std::initializer_list<const char*> names);
