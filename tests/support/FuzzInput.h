#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Writes one libFuzzer input as the file the reader under test opens; aborts (a finding) when the
// file cannot be written, as the run could not go on meaningfully.
inline void WriteFuzzInput(const char* path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}
