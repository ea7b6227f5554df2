// Sound through OpenAL Soft itself: its loopback device mixes into memory, so these checks
// hear what the game would play.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "audio/SoundManager.h"
#include "platform/AudioSystem.h"
#include "platform/OpenALBackend.h"

namespace
{
constexpr int Rate = 48000;
constexpr int SfxT = static_cast<int>(SoundType::SFX);

class SoundLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        SoundManager::Shutdown();
        AudioSystem::SetBackendFactory([this] {
            auto backend = std::make_unique<OpenALBackend>(Rate);
            output = backend.get();
            return backend;
        });
        SoundManager::Init();
        ASSERT_NE(SoundManager::GetSystem(), nullptr) << "OpenAL Soft loopback device did not open";
    }
    void TearDown() override
    {
        SoundManager::Shutdown();
        AudioSystem::SetBackendFactory(nullptr);
    }

    // Mixes the next seconds of sound.
    std::vector<float> Render(double seconds)
    {
        std::vector<float> out(static_cast<size_t>(seconds * Rate));
        EXPECT_TRUE(output->Render(out.data(), static_cast<int>(out.size())));
        return out;
    }
    // Mean of the samples from..to seconds into a rendering.
    static float Mean(const std::vector<float>& s, double from, double to)
    {
        const size_t a = static_cast<size_t>(from * Rate);
        const size_t b = static_cast<size_t>(to * Rate);
        double sum = 0.0;
        for (size_t i = a; i < b; ++i)
            sum += s[i];
        return static_cast<float>(sum / static_cast<double>(b - a));
    }
    static float Peak(const std::vector<float>& s, double from, double to)
    {
        float peak = 0.0f;
        for (size_t i = static_cast<size_t>(from * Rate); i < static_cast<size_t>(to * Rate); ++i)
            peak = std::max(peak, std::fabs(s[i]));
        return peak;
    }
    // A one-second effect of constant level.
    static std::string Effect(const std::string& name, float level)
    {
        WriteWav(ScratchDir() + "/" + name, Rate, Rate, [level](int64_t) { return level; });
        return ScratchDir() + "\\" + name;
    }

    OpenALBackend* output = nullptr;
};
}

// Three seconds of music whose level tells the tenth of a second it comes from.
TEST_F(SoundLoopback, MusicWrapsAtItsLoopPoint)
{
    WriteWav(ScratchDir() + "/Steps.wav", Rate, 3 * Rate,
             [](int64_t i) { return 0.02f + 0.01f * static_cast<float>(i * 10 / Rate); });
    // 1 bar at 120 bpm: the loop starts 2 s in.
    SoundManager::PlayMusicLoop(ScratchDir() + "\\Steps.wav", "Music", 1, 120);
    const std::vector<float> s = Render(4.5);
    const float unit = Mean(s, 0.02, 0.08) / 0.02f; // the mixer's level for a full-scale sample
    EXPECT_NEAR(unit, 1.0f, 0.3f);
    const struct
    {
        double at;      // seconds of output
        double content; // seconds into the file
    } expected[] = {{0.55, 0.55}, {1.45, 1.45}, {2.95, 2.95}, {3.05, 2.05}, {3.55, 2.55}, {4.05, 2.05}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE("at " + std::to_string(e.at) + " s");
        const float level = 0.02f + 0.01f * std::floor(static_cast<float>(e.content) * 10.0f);
        EXPECT_NEAR(Mean(s, e.at - 0.02, e.at + 0.02), level * unit, 0.002f);
    }
    EXPECT_TRUE(SoundManager::IsPlaying("Music"));
}

TEST_F(SoundLoopback, VolumeScalesPausedIsSilentAndFiveEffectsMix)
{
    SoundManager::LoadSound(Effect("Level.wav", 0.1f), "LevelSFX", SfxT);
    SoundManager::Play("LevelSFX");
    const float one = Mean(Render(0.1), 0.05, 0.1);
    ASSERT_GT(one, 0.05f);

    SoundManager::SetVolume(0.1f, "LevelSFX");
    EXPECT_NEAR(Mean(Render(0.1), 0.05, 0.1), 0.1f * one, 0.002f);

    SoundManager::PauseAll(true);
    EXPECT_LT(Peak(Render(0.1), 0.02, 0.1), 1e-5f);
    EXPECT_TRUE(SoundManager::IsPlaying("LevelSFX"));
    SoundManager::PauseAll(false);
    EXPECT_NEAR(Mean(Render(0.1), 0.05, 0.1), 0.1f * one, 0.002f);

    SoundManager::Stop("LevelSFX");
    EXPECT_LT(Peak(Render(0.1), 0.02, 0.1), 1e-5f);

    // Five overlapping playbacks add up; the sixth request is dropped.
    for (int i = 0; i < 6; ++i)
        SoundManager::Play("LevelSFX");
    EXPECT_NEAR(Mean(Render(0.1), 0.05, 0.1), 5.0f * one, 0.01f);

    // Once they have ended, their slots are free again.
    Render(1.0);
    SoundManager::Update();
    EXPECT_FALSE(SoundManager::IsPlaying("LevelSFX"));
    SoundManager::Play("LevelSFX");
    EXPECT_NEAR(Mean(Render(0.1), 0.05, 0.1), one, 0.002f);
}

// The default output, as the game opens it (CI runs OpenAL Soft's null driver): a track of
// music starts on its loop while the device's own mixing thread runs.
TEST(SoundOutput, MusicStartsOnItsLoopOnTheDefaultDevice)
{
    SoundManager::Shutdown();
    AudioSystem::SetBackendFactory(nullptr);
    const size_t before = SoundErrorLines().size();
    SoundManager::Init();
    if (!SoundManager::GetSystem())
        GTEST_SKIP() << "no audio output device here (CI sets ALSOFT_DRIVERS=null)";
    WriteWav(ScratchDir() + "/LongMusic.wav", 8000, 25 * 8000, [](int64_t i) { return (i % 80) < 40 ? 0.1f : -0.1f; });
    SoundManager::PlayMusicLoop(ScratchDir() + "\\LongMusic.wav", "Music", 16, 173);
    SoundManager::SetVolume(0.1f, "Music");
    SoundManager::Update();
    EXPECT_TRUE(SoundManager::IsPlaying("Music"));

    // A loop range set on a source that plays on the real device, and read back.
    AudioClip* clip = nullptr;
    AudioSystem* system = SoundManager::GetSystem();
    ASSERT_EQ(system->CreateSound((ScratchDir() + "/LongMusic.wav").c_str(), AudioClipMode::Loop, &clip), AudioOk);
    AudioChannel channel;
    ASSERT_EQ(system->PlaySound(clip, false, &channel), AudioOk);
    ASSERT_EQ(channel.SetLoopPoints(22196, 25000), AudioOk);
    unsigned start = 0;
    unsigned end = 0;
    ASSERT_EQ(channel.GetLoopPoints(&start, &end), AudioOk);
    EXPECT_EQ(start, 22196u);
    EXPECT_EQ(end, 25000u);
    EXPECT_EQ(channel.SetLoopPoints(25000, 25000), AudioErrInvalidParam);
    EXPECT_EQ(system->GetChannelsPlaying(), 2);
    SoundManager::Shutdown();
    EXPECT_EQ(SoundErrorLines().size(), before);
}

// Without any output device (no driver OpenAL Soft knows): one line in the sound log, then
// silence, and nothing breaks. OpenAL reads its driver list once per process, so the test runs
// itself again in a child process with that list.
TEST(SoundOutput, WithoutADeviceOneLineIsLoggedAndTheGameRunsSilently)
{
    if (std::getenv("VORINE_AUDIO_NO_DEVICE_CHILD"))
    {
        WriteWav(ScratchDir() + "/Quiet.wav", 8000, 800, [](int64_t) { return 0.1f; });
        SoundManager::Init();
        SoundManager::Init();
        EXPECT_EQ(SoundManager::GetSystem(), nullptr);
        SoundManager::LoadSound(ScratchDir() + "\\Quiet.wav", "QuietSFX", SfxT);
        SoundManager::PlayMusicLoop(ScratchDir() + "\\Quiet.wav", "Music", 16, 173);
        SoundManager::SetVolume(0.1f, "Music");
        SoundManager::Play("QuietSFX");
        SoundManager::PauseAll(true);
        SoundManager::Update();
        EXPECT_FALSE(SoundManager::IsPlaying("QuietSFX"));
        EXPECT_FALSE(SoundManager::IsPlaying("Music"));
        SoundManager::Shutdown();
        const std::vector<std::string> lines = SoundErrorLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("No audio output device"), std::string::npos) << lines[0];
        return;
    }

    std::vector<std::string> environment = {"VORINE_AUDIO_NO_DEVICE_CHILD=1", "ALSOFT_DRIVERS=no-such-driver"};
    for (char** e = environ; *e; ++e)
    {
        if (std::strncmp(*e, "ALSOFT_DRIVERS=", 15) != 0)
            environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "tests_audio";
    std::string filter = "--gtest_filter=SoundOutput.WithoutADeviceOneLineIsLoggedAndTheGameRunsSilently";
    char* argv[] = {self.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "child.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &files, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream output("child.txt");
    const std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}
