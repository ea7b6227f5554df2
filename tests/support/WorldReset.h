#pragma once

// Frees every world object (at once, through the factory's deferred deletion) and every cached
// prototype, and forgets the queued deferred sprites: the factory's lists are empty afterwards.
// Levels are the caller's: take their objects out first or delete them before.
void FreeWorldObjectsAndPrototypes();
