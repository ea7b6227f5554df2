#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordingAudio.h"

// Writes a mono 16-bit WAV file of frames samples at rate; sample(i) gives each value in -1..1.
void WriteWav(const std::string& path, int rate, int64_t frames, const std::function<float(int64_t)>& sample);
// A WAV whose every sample is tag / 32767: the recording backend tells sounds apart by it.
// Returns the stored (backslash) form of its path below the scratch folder.
std::string TaggedWav(const std::string& fileName, int16_t tag, int rate = 8000, int64_t frames = 800);
// The scratch folder below the working folder, made on first use; file names inside it as
// stored data paths use backslashes.
std::string ScratchDir();

// Lines of TraceLogs/sound.log that begin with "FMOD_error:", in order.
std::vector<std::string> SoundErrorLines();
