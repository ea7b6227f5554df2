#pragma once

// Frees every level (the loaded ones, the current one and those dropped by a reset) and every
// world object, so that the next test starts with no level and an empty world list.
void FreeLevelsAndWorldObjects();
