#pragma once
#include <map>
#include <string>

#include "core/Component.h"

// The sounds of an object: sound name -> sound file, as the archetype gives them. The object's
// behaviours require this component, declare the names they play (AddSound), load the whole
// table into the sound manager (LoadSounds) and play by name (PlaySound). All entries load as
// one type: SFX when "SFX?" is set, else UI when "UI?" is set, else looping Music.
class SoundComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<SoundComponent>() finds it by it.
    static inline const std::string ClassName = "SoundComponent";

    explicit SoundComponent(GameObject* parent);
    SoundComponent(Component* prototype, GameObject* parent);
    ~SoundComponent() override = default;

    // Adds name -> "" unless the table has the name already (the archetype's file stays).
    void AddSound(const std::string& name);
    // Every entry, in name order.
    void LoadSounds();
    void LoadSound(const std::pair<const std::string, std::string>& entry);
    // Plays whatever sound is loaded under the name; the table is not consulted. (The form for
    // a name written in the code compares it in place; the other is the reflected "Play Sound".)
    void PlaySound(const std::string& name);
    void PlaySound(const char* name);
    // Editor: when the file exists and can be opened for reading and writing, the loaded sound
    // of that name is replaced by an SFX sound from it and the entry is set.
    void SetSoundFile(const std::string& name, const std::string& path);

    bool GetUI() const { return ui; }
    void SetUI(bool value) { ui = value; }
    bool GetSFX() const { return sfx; }
    void SetSFX(bool value) { sfx = value; }
    int GetSoundType() const;

    std::map<std::string, std::string> soundMap{};
    bool sfx = true;
    bool ui = false;

    RTTR_ENABLE(Component)
};

void RegisterSoundComponent();
