#pragma once
#include <string>

#include "platform/AudioBackend.h"

// Decodes a whole sound file (WAV and the other formats libsndfile reads) into 16-bit samples.
// path is a file-system path. Mono and stereo only.
AudioResult ReadSoundFile(const std::string& path, PcmData* pcm);
