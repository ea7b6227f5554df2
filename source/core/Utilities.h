#pragma once
#include <string>

// a when a == b, else a + (r mod (b - a)) with r from the generator reduced to 0..32767.
int RandomInt(int a, int b);
// ((32767 - r) / 32767) * (b - a) + a: r = 0 gives b, r = 32767 gives a.
float RandomFloat(float a, float b);
// Seeds the generator with the current time in seconds.
void SeedRandom();
// True when the file can be opened for reading.
bool FileExists(const std::string& path);
