#pragma once

// Frees what a test left in the game's shared lists: every loaded level and the current one (no
// level is current afterwards), the levels a reset dropped, every world object, every prototype, the deferred-sprite queue,
// and everything handed to the factory's end-of-frame deletion. Preloading threads must have
// ended.
void FreeLevelsWorldAndPrototypes();
