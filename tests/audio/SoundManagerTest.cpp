// The rules of the sound manager, checked over a recording backend behind the audio layer:
// which playbacks start, on which voices, at which gain, and what reaches the "sound" log.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "audio/SoundManager.h"
#include "core/EngineGlobals.h"
#include "platform/AudioGroup.h"
#include "platform/AudioSystem.h"

namespace
{
// LoadSound takes the type as an int, so the enum values are cast once here for the whole table.
constexpr int MusicT = static_cast<int>(SoundType::Music);
constexpr int SfxT = static_cast<int>(SoundType::SFX);
constexpr int UiT = static_cast<int>(SoundType::UI);

// Each file holds one constant sample level, its tag, and the cases hand the same number to Live,
// VoicesOf, Count and BufferOf to find the voices or the buffer made from that file. The tags must
// stay distinct, or playbacks of two files would be counted together. Constructing the struct
// writes the four files to disk.
struct Files
{
    std::string shoot = TaggedWav("Shoot.wav", 101);
    std::string other = TaggedWav("Other.wav", 102);
    std::string click = TaggedWav("Click.wav", 103);
    // 30 s at 2000 Hz: a loop start in ms is twice as many frames.
    std::string music = TaggedWav("Music.wav", 104, 2000, 60000);
};

// The text becomes the failure trace, and the function gets a fresh recording backend together
// with the files that all cases share.
struct Case
{
    const char* what;
    std::function<void(RecordedAudio&, const Files&)> run;
};

// Acts like a caller that asks for a sound every frame. If IsPlaying answered false for a running
// playback, each round would start another one and the live count would climb towards the number
// of rounds.
void PlayUnlessPlaying(const std::string& name, int times)
{
    for (int i = 0; i < times; ++i)
    {
        if (!SoundManager::IsPlaying(name))
            SoundManager::Play(name);
        SoundManager::Update();
    }
}

// Each case begins with a newly started sound manager, so voices, names and counters never carry
// over. The sound log does carry over within the process, which is why cases that count its lines
// compare against a size taken at their start.
const Case Cases[] = {
    {"a sixth SFX play while five play is dropped; a freed slot plays again",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         for (int i = 0; i < 6; ++i)
             SoundManager::Play("ShootSFX");
         EXPECT_EQ(a.Live(101), 5);
         EXPECT_EQ(a.starts, 5);
         // Ends the third of the five voices, so the freed slot lies in the middle rather than at
         // either end. The start count then goes from 5 to 6, because the dropped request never
         // reached the backend.
         a.End(a.VoicesOf(101)[2]);
         SoundManager::Play("ShootSFX");
         EXPECT_EQ(a.Live(101), 5);
         EXPECT_EQ(a.starts, 6);
     }},
    {"the first load of a name decides its file",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::LoadSound(f.other, "ShootSFX", UiT);
         SoundManager::Play("ShootSFX");
         EXPECT_EQ(a.Live(101), 1);
         // One buffer shows that the second load was turned away before its file became audio
         // data, not merely that its sound went unplayed.
         EXPECT_EQ(a.buffersMade, 1);
     }},
    {"while sound is suppressed nothing starts, other operations still work",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::Play("ShootSFX");
         // This flag is a global that outlives the case, so it is cleared again before the
         // expectations; left set, it would silence every later case.
         SoundSuppressed = true;
         SoundManager::Play("ShootSFX");
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         SoundManager::SetVolume(0.25f, "ShootSFX");
         SoundSuppressed = false;
         // The single start is the Play made before suppression; neither the second Play nor the
         // music loop added one.
         EXPECT_EQ(a.starts, 1);
         EXPECT_FLOAT_EQ(a.voices[a.VoicesOf(101)[0]].gain, 0.25f);
         EXPECT_TRUE(SoundManager::IsPlaying("ShootSFX"));
     }},
    {"the first sound of each type makes its group, named after it",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.music, "Music", MusicT);
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::LoadSound(f.click, "LeftClickSoundTag", UiT);
         // Ten new names share one file but are separate clips. They join the group that ShootSFX
         // made, which gives 1 + 10 = 11 clips and no fourth group.
         for (int i = 0; i < 10; ++i)
             SoundManager::LoadSound(f.other, "MoreSFX" + std::to_string(i), SfxT);
         AudioSystem* system = SoundManager::GetSystem();
         // Has to hold before the groups are fetched by index. The indices follow the order in
         // which each type was first loaded: music, effect, UI.
         ASSERT_EQ(system->GetSoundGroupCount(), 3);
         EXPECT_EQ(system->GetSoundGroup(0)->GetName(), "Music");
         EXPECT_EQ(system->GetSoundGroup(1)->GetName(), "ShootSFX");
         EXPECT_EQ(system->GetSoundGroup(1)->GetClipCount(), 11);
         EXPECT_EQ(system->GetSoundGroup(2)->GetName(), "LeftClickSoundTag");
     }},
    {"volume and stop act on every playback of that name only; a new playback starts at 1",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::LoadSound(f.other, "OtherSFX", SfxT);
         SoundManager::Play("ShootSFX");
         SoundManager::Play("ShootSFX");
         SoundManager::Play("OtherSFX");
         SoundManager::SetVolume(0.5f, "ShootSFX");
         for (int v : a.VoicesOf(101))
             EXPECT_FLOAT_EQ(a.voices[v].gain, 0.5f);
         EXPECT_FLOAT_EQ(a.voices[a.VoicesOf(102)[0]].gain, 1.0f);
         SoundManager::Play("ShootSFX");
         // Index 2 is the third start of this file. Its gain of 1 shows that the earlier 0.5
         // belonged to the two running playbacks and was not stored with the name.
         EXPECT_FLOAT_EQ(a.voices[a.VoicesOf(101)[2]].gain, 1.0f);
         SoundManager::Stop("ShootSFX");
         EXPECT_EQ(a.Live(101), 0);
         EXPECT_EQ(a.Live(102), 1);
         // An unknown name must be harmless in all of these calls, and playing it must not create
         // an entry that later reports itself as playing.
         SoundManager::SetVolume(0.5f, "NoSuchSFX");
         SoundManager::Stop("NoSuchSFX");
         SoundManager::Play("NoSuchSFX");
         EXPECT_FALSE(SoundManager::IsPlaying("NoSuchSFX"));
     }},
    {"a UI sound keeps its newest playback, and reports it playing",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.click, "LeftClickSoundTag", UiT);
         SoundManager::Play("LeftClickSoundTag");
         SoundManager::Play("LeftClickSoundTag");
         // The second click does not cut off the first: both voices sound, but only the newer one
         // can still be reached by name. The assertion also guards the two indices used below.
         ASSERT_EQ(a.Live(103), 2);
         SoundManager::SetVolume(0.3f, "LeftClickSoundTag");
         std::vector<int> v = a.VoicesOf(103);
         EXPECT_FLOAT_EQ(a.voices[v[0]].gain, 1.0f);
         EXPECT_FLOAT_EQ(a.voices[v[1]].gain, 0.3f);
         EXPECT_TRUE(SoundManager::IsPlaying("LeftClickSoundTag"));
         // Only the newest voice ends here. The older one is still live, yet the name reports not
         // playing, since the manager no longer follows that voice.
         a.End(v[1]);
         EXPECT_FALSE(SoundManager::IsPlaying("LeftClickSoundTag"));
     }},
    {"PauseAll pauses and resumes the SFX playbacks; music and UI keep running",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::LoadSound(f.click, "LeftClickSoundTag", UiT);
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         SoundManager::Play("ShootSFX");
         SoundManager::Play("ShootSFX");
         SoundManager::Play("LeftClickSoundTag");
         SoundManager::PauseAll(true);
         EXPECT_EQ(a.Count(101, VoiceState::Paused), 2);
         EXPECT_EQ(a.Count(104, VoiceState::Playing), 1);
         EXPECT_EQ(a.Count(103, VoiceState::Playing), 1);
         EXPECT_TRUE(SoundManager::IsPlaying("ShootSFX")); // paused counts as playing
         // An update during the pause must not treat the paused voices as finished; if it gave up
         // their slots, the resume below would have nothing to continue.
         SoundManager::Update();
         SoundManager::PauseAll(false);
         EXPECT_EQ(a.Count(101, VoiceState::Playing), 2);
     }},
    {"the music loop starts at 16 bars of 173 bpm (22196 ms) and ends at the file's end",
     [](RecordedAudio& a, const Files& f) {
         // 16 bars of 4 beats are 64 beats, and 64 * 60000 / 173 = 22196.53 ms, of which the
         // fraction is dropped. At 2000 Hz that is frame 44392; rounding up would give 44394 and
         // fail.
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         const uint32_t buffer = a.BufferOf(104);
         ASSERT_EQ(a.Live(104), 1);
         EXPECT_TRUE(a.voices[a.VoicesOf(104)[0]].looping);
         ASSERT_EQ(a.loops.count(buffer), 1u);
         EXPECT_EQ(a.loops[buffer].first, 22196 * 2);
         EXPECT_EQ(a.loops[buffer].second, 60000);
     }},
    {"1 bar at 120 bpm loops from 2000 ms",
     [](RecordedAudio& a, const Files& f) {
         // 4 beats at 120 bpm last 4 * 500 = 2000 ms, which is frame 4000 at 2000 Hz.
         SoundManager::PlayMusicLoop(f.music, "Music", 1, 120);
         EXPECT_EQ(a.loops[a.BufferOf(104)].first, 4000);
     }},
    {"PlayMusicLoop on music that plays starts no second track; stopped music starts again",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         EXPECT_EQ(a.Live(104), 1);
         // The repeated call reuses the loaded music as well as the running track, so no second
         // buffer appears.
         EXPECT_EQ(a.buffersMade, 1);
         SoundManager::Stop("Music");
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         EXPECT_EQ(a.Live(104), 1);
         // Counts the first track and the restart after Stop; the call in between contributed
         // nothing.
         EXPECT_EQ(a.starts, 2);
     }},
    {"a sound loaded as Music or UI played unless playing does not stack playbacks",
     [](RecordedAudio& a, const Files& f) {
         // Both names end in SFX while the types say otherwise, so this also shows that the type
         // given at load decides how playbacks are tracked, not the name.
         SoundManager::LoadSound(f.music, "HumSFX", MusicT);
         SoundManager::LoadSound(f.click, "BeepSFX", UiT);
         PlayUnlessPlaying("HumSFX", 10);
         PlayUnlessPlaying("BeepSFX", 10);
         EXPECT_EQ(a.Live(104), 1);
         EXPECT_EQ(a.Live(103), 1);
     }},
    {"IsPlaying on empty and ended slots answers false and logs nothing",
     [](RecordedAudio& a, const Files& f) {
         const size_t before = SoundErrorLines().size();
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::LoadSound(f.click, "LeftClickSoundTag", UiT);
         EXPECT_FALSE(SoundManager::IsPlaying("ShootSFX"));
         EXPECT_FALSE(SoundManager::IsPlaying("LeftClickSoundTag"));
         SoundManager::Play("ShootSFX");
         a.End(a.VoicesOf(101)[0]);
         // Repeats the calls on a playback that has already ended, so that a line logged per call
         // or per frame would show up in the final count.
         for (int i = 0; i < 5; ++i)
         {
             SoundManager::Update();
             EXPECT_FALSE(SoundManager::IsPlaying("ShootSFX"));
             SoundManager::Stop("ShootSFX");
             SoundManager::SetVolume(0.5f, "ShootSFX");
         }
         EXPECT_EQ(SoundErrorLines().size(), before);
     }},
    {"a missing file is reported once with its path; that name is silent, others play",
     [](RecordedAudio& a, const Files& f) {
         const size_t before = SoundErrorLines().size();
         SoundManager::LoadSound("Audio\\Nowhere\\Missing.wav", "MissingSFX", SfxT);
         // The failed first load has already taken the name, so this second path is neither tried
         // nor reported. That is why the one new line must name Missing.wav.
         SoundManager::LoadSound("Audio\\Nowhere\\Other.wav", "MissingSFX", SfxT);
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         for (int i = 0; i < 3; ++i)
         {
             SoundManager::Play("MissingSFX");
             SoundManager::Play("ShootSFX");
             SoundManager::Stop("MissingSFX");
             SoundManager::Update();
         }
         const std::vector<std::string> lines = SoundErrorLines();
         ASSERT_EQ(lines.size(), before + 1);
         EXPECT_NE(lines.back().find("Audio\\Nowhere\\Missing.wav"), std::string::npos) << lines.back();
         EXPECT_NE(lines.back().find("could not be found"), std::string::npos) << lines.back();
         EXPECT_FALSE(SoundManager::IsPlaying("MissingSFX"));
         EXPECT_EQ(a.Live(101), 3);
     }},
    {"a file that is no sound is reported as such",
     [](RecordedAudio& a, const Files& f) {
         // The file is written with a slash but loaded with a backslash, so the load has to
         // translate the separator. Otherwise the message would speak of a file not found instead
         // of a wrong format.
         const std::string text = ScratchDir() + "/NotSound.wav";
         FILE* file = std::fopen(text.c_str(), "w");
         std::fputs("not a sound", file);
         std::fclose(file);
         SoundManager::LoadSound(ScratchDir() + "\\NotSound.wav", "BadSFX", SfxT);
         const std::vector<std::string> lines = SoundErrorLines();
         ASSERT_FALSE(lines.empty());
         EXPECT_NE(lines.back().find("not a supported sound format"), std::string::npos) << lines.back();
         EXPECT_NE(lines.back().find("NotSound.wav"), std::string::npos) << lines.back();
     }},
    {"ReloadSound replaces a loaded sound by an SFX sound and ignores unknown names",
     [](RecordedAudio& a, const Files& f) {
         SoundManager::ReloadSound("NeverLoadedSFX", f.shoot);
         EXPECT_EQ(a.buffersMade, 0);
         // Loaded as Music on purpose: the limit of five playbacks and the missing loop flag after
         // the reload show that the type changed along with the file.
         SoundManager::LoadSound(f.click, "DoorOpenSFX", MusicT);
         SoundManager::Play("DoorOpenSFX");
         SoundManager::ReloadSound("DoorOpenSFX", f.other);
         EXPECT_EQ(a.Live(103), 0); // the old sound's playback went with it
         for (int i = 0; i < 6; ++i)
             SoundManager::Play("DoorOpenSFX");
         EXPECT_EQ(a.Live(102), 5);
         EXPECT_FALSE(a.voices[a.VoicesOf(102)[0]].looping);
     }},
    {"after Shutdown a late load from the loader thread does nothing",
     [](RecordedAudio& a, const Files& f) {
         // The table still calls StopSound after this case, so shutting down twice has to work
         // too.
         SoundManager::Shutdown();
         SoundManager::LoadSound(f.shoot, "ShootSFX", SfxT);
         SoundManager::Play("ShootSFX");
         SoundManager::PlayMusicLoop(f.music, "Music", 16, 173);
         SoundManager::Update();
         SoundManager::PauseAll(true);
         EXPECT_FALSE(SoundManager::IsPlaying("ShootSFX"));
         EXPECT_EQ(a.buffersMade, 0);
     }},
};
}

TEST(SoundManagerRules, Table)
{
    const Files files;
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(c.what);
        // The shared pointer keeps the recording alive after the manager has let go of its
        // backend, so the closed state can be checked once sound has stopped.
        std::shared_ptr<RecordedAudio> audio = StartRecordedSound();
        ASSERT_TRUE(audio->open);
        // A failed ASSERT inside a case returns only from that case's function, so StopSound still
        // runs and the next case starts fresh.
        c.run(*audio, files);
        StopSound();
        EXPECT_FALSE(audio->open);
    }
}

TEST(SoundManagerRules, WithoutAnOutputDeviceTheGameRunsSilentlyAfterOneLogLine)
{
    const Files files;
    const size_t before = SoundErrorLines().size();
    // The argument makes the backend start without a device. The one line is expected from this
    // start, and none of the calls that follow may add another.
    std::shared_ptr<RecordedAudio> audio = StartRecordedSound(true);
    SoundManager::LoadSound(files.shoot, "ShootSFX", SfxT);
    SoundManager::PlayMusicLoop(files.music, "Music", 16, 173);
    SoundManager::SetVolume(0.1f, "Music");
    SoundManager::Play("ShootSFX");
    SoundManager::PauseAll(true);
    SoundManager::Update();
    EXPECT_FALSE(SoundManager::IsPlaying("ShootSFX"));
    StopSound();
    const std::vector<std::string> lines = SoundErrorLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("No audio output device"), std::string::npos) << lines.back();
    EXPECT_EQ(audio->buffersMade, 0);
}

// The level loader loads sounds while the main thread plays them and finally shuts down.
TEST(SoundManagerRules, LoaderThreadLoadsWhileTheMainThreadPlaysAndShutsDown)
{
    const Files files;
    std::shared_ptr<RecordedAudio> audio = StartRecordedSound();
    std::atomic<int> loaded{0};
    // The thread uses the locals by reference, so it must be joined before the test returns.
    std::thread loader([&] {
        for (int i = 0; i < 400; ++i)
        {
            // 400 loads over 100 names ask for each name four times, mixing first loads with
            // repeats while the other thread plays.
            SoundManager::LoadSound(files.shoot, "LoaderSFX" + std::to_string(i % 100), SfxT);
            loaded = i + 1;
        }
    });
    // The first rounds may run before LoaderSFX1 or LoaderSFX2 exists, so playing and querying a
    // name that is just being loaded is part of the check.
    while (loaded < 50)
    {
        SoundManager::Play("LoaderSFX1");
        SoundManager::IsPlaying("LoaderSFX2");
        SoundManager::Update();
    }
    // Stopping comes before the join on purpose: the loader may still have up to 350 loads to go,
    // and these meet the shutdown or arrive after it. Joining first would remove that overlap.
    StopSound();
    loader.join();
    EXPECT_GE(audio->buffersMade, 1);
    // Repeated names make no new buffer, so 100 is the ceiling; how many are reached depends on
    // when the shutdown cuts in.
    EXPECT_LE(audio->buffersMade, 100);
}
