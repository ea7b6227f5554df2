// The sound component and the protocol every sound-making behaviour follows with it:
// require it, declare the names, load the table, play by name.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "serialization/ArchetypeFile.h"

namespace
{
// A behaviour that beeps, written the way the game's behaviours use their sounds.
class BeeperBehaviorComponent : public BehaviorComponent
{
public:
    explicit BeeperBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, "BeeperBehaviorComponent") {}
    // Copies only the base class's state. The sound pointer stays null until Init, so a clone does
    // not play through its prototype's component.
    BeeperBehaviorComponent(Component* prototype, GameObject* parent)
        : BehaviorComponent(parent, "BeeperBehaviorComponent")
    {
        Component::operator=(*prototype);
    }
    void AddDependencies() override { AddDependency("SoundComponent"); }
    void Init() override
    {
        sounds = dynamic_cast<SoundComponent*>(GetDependency("SoundComponent"));
        if (!sounds)
            throw std::runtime_error("Beeper Sound in Init is NULL");
        // The name has to be in the table before LoadSounds runs over it. An entry the archetype
        // already filled keeps its file.
        sounds->AddSound("BeepSFX");
        sounds->LoadSounds();
    }
    void OnCollision(GameObject*) override {}
    void Beep() { sounds->PlaySound("BeepSFX"); }

    SoundComponent* sounds = nullptr;
    RTTR_ENABLE(BehaviorComponent)
};

void RegisterBeeper()
{
    // SetUp calls this before each test, but the class may be registered only once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The raw pointer policy makes the constructors return plain pointers, which the owning object
    // later deletes. The first form creates by name, the second clones.
    rttr::registration::class_<BeeperBehaviorComponent>("BeeperBehaviorComponent")
        .constructor<GameObject*>()(rttr::policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(rttr::policy::ctor::as_raw_ptr);
}

using SoundMap = std::map<std::string, std::string>;

// An object built as the archetype reader builds one: a sound component with its properties
// set by their display names, then the behaviour, then Init.
GameObject* BuildBeeper(const SoundMap& map, bool sfx, bool ui)
{
    GameObject* object = GameObjectFactory::NewObject("Beeper", true);
    Component* sound = CreateComponentByName("SoundComponent", object);
    rttr::type type = rttr::type::get_by_name("SoundComponent");
    // set_value returns false when the property is missing or the value's type does not fit, so a
    // renamed property shows up here and not as a silent sound later.
    EXPECT_TRUE(type.get_property("SoundMap").set_value(sound, map));
    EXPECT_TRUE(type.get_property("SFX?").set_value(sound, sfx));
    EXPECT_TRUE(type.get_property("UI?").set_value(sound, ui));
    // Added before the behaviour, whose requirement is then already met; otherwise an empty sound
    // component would be created for it.
    object->AddComponent(sound);
    object->AddComponent(CreateComponentByName("BeeperBehaviorComponent", object));
    object->InitComponents();
    return object;
}

BeeperBehaviorComponent* BeeperOf(GameObject* object)
{
    return object->Get<BeeperBehaviorComponent>("BeeperBehaviorComponent");
}

// Gives each test two sound files with different tags, 201 for the beep and 202 for the extra, and
// a recording audio backend. Tests count playbacks by these tags.
class SoundComponentProtocol : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBeeper();
        beep = TaggedWav("Beep.wav", 201);
        extra = TaggedWav("Extra.wav", 202);
        audio = StartRecordedSound();
    }
    void TearDown() override
    {
        // The objects go first, while the sound system they use is still up.
        for (GameObject* object : objects)
            delete object;
        StopSound();
    }
    // Hands the object to the fixture, so it is deleted even when a failed ASSERT leaves the test
    // early.
    GameObject* Keep(GameObject* object)
    {
        objects.push_back(object);
        return object;
    }

    std::string beep;
    std::string extra;
    std::shared_ptr<RecordedAudio> audio;
    std::vector<GameObject*> objects;
};
}

TEST_F(SoundComponentProtocol, TheFlagsChooseTheTypeOfEveryEntry)
{
    // With "SFX?" set, "UI?" changes nothing: six plays leave five live. With "UI?" alone all six
    // stay live, and with neither flag the playbacks loop as well.
    const struct
    {
        bool sfx;
        bool ui;
        int playbacksAfterSix; // live playbacks after six plays
        bool looping;
    } cases[] = {{true, false, 5, false}, {true, true, 5, false}, {false, true, 6, false}, {false, false, 6, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("SFX? ") + (c.sfx ? "true" : "false") + ", UI? " + (c.ui ? "true" : "false"));
        // Started again for each case, so the playbacks counted for tag 201 do not add up over the
        // cases.
        audio = StartRecordedSound();
        GameObject* object = Keep(BuildBeeper({{"BeepSFX", beep}, {"ExtraSFX", extra}}, c.sfx, c.ui));
        for (int i = 0; i < 6; ++i)
            BeeperOf(object)->Beep();
        EXPECT_EQ(audio->Live(201), c.playbacksAfterSix);
        EXPECT_EQ(audio->voices[audio->VoicesOf(201)[0]].looping, c.looping);
        EXPECT_TRUE(SoundManager::IsPlaying("BeepSFX"));
        // The archetype's other entries are loaded too.
        SoundManager::Play("ExtraSFX");
        EXPECT_EQ(audio->Live(202), 1);
    }
}

TEST_F(SoundComponentProtocol, DeclaredNamesKeepTheArchetypesFile)
{
    GameObject* object = Keep(BuildBeeper({{"BeepSFX", beep}}, true, false));
    // Init declared the same name without a file; the path from the archetype must survive that.
    EXPECT_EQ(BeeperOf(object)->sounds->soundMap.at("BeepSFX"), beep);
    // Calls the method through reflection by its display name, which must reach the same playback
    // as a direct call.
    rttr::method play = rttr::type::get_by_name("SoundComponent").get_method("Play Sound");
    ASSERT_TRUE(play.is_valid());
    play.invoke(BeeperOf(object)->sounds, std::string("BeepSFX"));
    EXPECT_EQ(audio->Live(201), 1);
}

TEST_F(SoundComponentProtocol, ARequiredComponentIsCreatedAndAFileLessNameStaysSilent)
{
    // The error lines add up over the tests, so only the difference is compared.
    const size_t before = SoundErrorLines().size();
    GameObject* object = Keep(GameObjectFactory::NewObject("Beeper", true));
    // Adding the behaviour is enough: its declared dependency makes AddComponent create the sound
    // component.
    object->AddComponent(CreateComponentByName("BeeperBehaviorComponent", object));
    ASSERT_NE(object->GetComponent("SoundComponent"), nullptr);
    object->InitComponents();
    EXPECT_EQ(BeeperOf(object)->sounds->soundMap, (SoundMap{{"BeepSFX", ""}}));
    BeeperOf(object)->Beep();
    EXPECT_FALSE(SoundManager::IsPlaying("BeepSFX"));
    // A later object cannot supply a file for the name any more.
    GameObject* second = Keep(BuildBeeper({{"BeepSFX", beep}}, true, false));
    // The first object already loaded the name without a file, so this one stays silent too, and
    // both objects together log a single error line.
    BeeperOf(second)->Beep();
    EXPECT_EQ(audio->starts, 0);
    EXPECT_EQ(SoundErrorLines().size(), before + 1);
}

TEST_F(SoundComponentProtocol, AMissingSoundComponentMakesInitThrowItsText)
{
    GameObject* object = Keep(GameObjectFactory::NewObject("Beeper", true));
    auto* beeper = new BeeperBehaviorComponent(object);
    // AddComponent would create the missing sound component, so the list is filled directly. The
    // object deletes the behaviour with its other components.
    object->GetComponents().push_back(beeper); // added without resolving its requirements
    try
    {
        object->InitComponents();
        FAIL() << "Init did not throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Beeper Sound in Init is NULL");
    }
}

TEST_F(SoundComponentProtocol, ACloneHasTheSameTableAndLoadsNothingNew)
{
    GameObject* prototype = Keep(BuildBeeper({{"BeepSFX", beep}}, false, true));
    GameObject* clone = Keep(GameObjectFactory::NewObject("Beeper", true));
    Component* copied = CloneComponentByName("SoundComponent", prototype->GetComponent("SoundComponent"), clone);
    ASSERT_NE(copied, nullptr);
    // Same order as in BuildBeeper: the sound component goes in before the behaviour that requires
    // it.
    clone->AddComponent(copied);
    clone->AddComponent(CloneComponentByName("BeeperBehaviorComponent", BeeperOf(prototype), clone));
    clone->InitComponents();
    auto* sounds = dynamic_cast<SoundComponent*>(copied);
    EXPECT_EQ(sounds->soundMap, BeeperOf(prototype)->sounds->soundMap);
    EXPECT_FALSE(sounds->GetSFX());
    EXPECT_TRUE(sounds->GetUI());
    // The one buffer is from the prototype's Init; the clone's Init finds the name already loaded.
    EXPECT_EQ(audio->buffersMade, 1);
}

TEST_F(SoundComponentProtocol, SetSoundFileSwapsOnlyForAFileThatOpens)
{
    GameObject* object = Keep(BuildBeeper({{"BeepSFX", beep}}, false, false));
    SoundComponent* sounds = BeeperOf(object)->sounds;
    // A file that does not open changes neither the table nor the loaded sound, and no second
    // buffer is made.
    sounds->SetSoundFile("BeepSFX", "AudioScratch\\NoSuchFile.wav");
    EXPECT_EQ(sounds->soundMap.at("BeepSFX"), beep);
    EXPECT_EQ(audio->buffersMade, 1);
    EXPECT_FALSE(std::ifstream("AudioScratch/NoSuchFile.wav").is_open()); // not created

    // A good file replaces the loaded sound by an SFX sound, even on a Music component.
    sounds->SetSoundFile("BeepSFX", extra);
    EXPECT_EQ(sounds->soundMap.at("BeepSFX"), extra);
    // Six plays leave five live and none loops, which are the marks of an SFX sound, though both
    // flags are false here.
    for (int i = 0; i < 6; ++i)
        sounds->PlaySound("BeepSFX");
    EXPECT_EQ(audio->Live(202), 5);
    EXPECT_FALSE(audio->voices[audio->VoicesOf(202)[0]].looping);

    // A name nothing loaded only gets its entry.
    sounds->SetSoundFile("QuietSFX", beep);
    EXPECT_EQ(sounds->soundMap.at("QuietSFX"), beep);
    // SetSoundFile wrote the table but loaded nothing for this name, so there is nothing to play.
    SoundManager::Play("QuietSFX");
    EXPECT_FALSE(SoundManager::IsPlaying("QuietSFX"));
}

// The whole road from an archetype file: the reader fills the component's table and flags,
// the behaviour's Init loads them, and its beep plays.
TEST_F(SoundComponentProtocol, WorksFromAnArchetypeFile)
{
    ::mkdir("GameObjectArchetypes", 0755);
    {
        // Puts the fixture where the reader looks, relative to the working directory. The inner
        // block closes the output, and so flushes it, before the file is read.
        std::ifstream in(std::string(VORINE_TEST_DIR) + "/audio/fixtures/SoundTestBeeper.json");
        std::ofstream out("GameObjectArchetypes/SoundTestBeeper.json");
        out << in.rdbuf();
    }
    GameObject* object = LoadArchetypeFile("SoundTestBeeper", true, false);
    ASSERT_NE(object, nullptr);
    Keep(object);
    auto* sounds = object->Get<SoundComponent>();
    ASSERT_NE(sounds, nullptr);
    // The paths written in the fixture have to equal those TaggedWav returned in SetUp.
    EXPECT_EQ(sounds->soundMap, (SoundMap{{"BeepSFX", beep}, {"ExtraSFX", extra}}));
    // Until this call the sounds are only entries in the table; the behaviour's Init loads them.
    object->InitComponents();
    BeeperOf(object)->Beep();
    BeeperOf(object)->Beep();
    EXPECT_EQ(audio->Live(201), 2); // UI: the older playback runs on
    SoundManager::Play("ExtraSFX");
    EXPECT_EQ(audio->Live(202), 1);
}
