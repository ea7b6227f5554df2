#pragma once

// Frees every world object (at once, through the factory's deferred deletion) and every cached
// prototype, and forgets the queued deferred sprites: the factory's lists are empty afterwards.
// Levels are the caller's: take their objects out first or delete them before.
void FreeWorldObjectsAndPrototypes();

// Frees what a test left in the game's shared lists: every loaded level and the current one (no
// level is current afterwards), every world object, every prototype, the deferred-sprite queue,
// and everything handed to the factory's end-of-frame deletion. Preloading threads must have
// ended.
void FreeLevelsWorldAndPrototypes();
