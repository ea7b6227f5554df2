/*
 * Turns a sound file into interleaved 16-bit samples: the path is checked first, then the header,
 * and only then is memory taken and filled. Once pcm is known to be there, every failure leaves it
 * empty.
 */
#include "platform/SoundFileReader.h"

#include <cstdio>
#include <limits>

#include <sndfile.h>

AudioResult ReadSoundFile(const std::string& path, PcmData* pcm)
{
    if (!pcm)
        return AudioErrInvalidParam;
    *pcm = PcmData{};
    if (path.empty())
        return AudioErrFileNotFound;
    // A null from sf_open does not tell an absent file from an unknown format, so this probe
    // settles the first case.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else
        return AudioErrFileNotFound;

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return AudioErrFileFormat;
    AudioResult result = AudioOk;
    // Channels are tested first because the last test divides by them: stereo may have at most
    // 2147483647 / 2 = 1073741823 frames.
    if (info.channels != 1 && info.channels != 2)
        result = AudioErrChannelLayout;
    else if (info.frames <= 0 || info.samplerate <= 0)
        result = AudioErrFileEmpty;
    else if (info.frames > std::numeric_limits<int>::max() / info.channels)
        result = AudioErrMemory;
    if (result != AudioOk)
    {
        sf_close(file);
        return result;
    }

    pcm->channels = info.channels;
    pcm->sampleRate = info.samplerate;
    pcm->samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_short(file, pcm->samples.data(), info.frames);
    sf_close(file);
    if (read <= 0)
    {
        *pcm = PcmData{};
        return AudioErrFileRead;
    }
    // A file cut short keeps what could be read.
    pcm->frames = read;
    pcm->samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    return AudioOk;
}
