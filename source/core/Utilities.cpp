#include "core/Utilities.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace
{
// The game's ranges were made for a generator of 0..32767; this C library's rand() reaches
// 2^31 - 1, so its values are reduced to 15 bits.
int Rand15()
{
    return std::rand() & 0x7FFF;
}
}

int RandomInt(int a, int b)
{
    if (a == b)
        return a;
    return a + (Rand15() % (b - a));
}

float RandomFloat(float a, float b)
{
    float r = static_cast<float>(Rand15());
    return ((32767.0f - r) / 32767.0f) * (b - a) + a;
}

void SeedRandom()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

bool FileExists(const std::string& path)
{
    std::ifstream file(path);
    return file.is_open();
}
