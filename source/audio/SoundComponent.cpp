/*
 * Hands one object's table of sound names and files to the shared sound manager and plays from
 * there by name. The table comes from the archetype and AddSound; LoadSounds then passes on each
 * entry with one type worked out from the two flags. Loading has to come before playing, because
 * the manager plays only sounds already in its list.
 */
#include "audio/SoundComponent.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "platform/FilePath.h"

SoundComponent::SoundComponent(GameObject* parent) : Component(parent, ClassName) {}

SoundComponent::SoundComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<SoundComponent*>(prototype))
    {
        soundMap = source->soundMap;
        sfx = source->sfx;
        ui = source->ui;
    }
}

int SoundComponent::GetSoundType() const
{
    // sfx starts out true and is tested first, so setting only "UI?" still gives SFX; UI or Music
    // needs "SFX?" cleared.
    if (sfx)
        return static_cast<int>(SoundType::SFX);
    if (ui)
        return static_cast<int>(SoundType::UI);
    return static_cast<int>(SoundType::Music);
}

void SoundComponent::AddSound(const std::string& name)
{
    soundMap.emplace(name, std::string());
}

void SoundComponent::LoadSounds()
{
    for (const auto& entry : soundMap)
        LoadSound(entry);
}

void SoundComponent::LoadSound(const std::pair<const std::string, std::string>& entry)
{
    SoundManager::LoadSound(entry.second, entry.first, GetSoundType());
}

void SoundComponent::PlaySound(const std::string& name)
{
    SoundManager::Play(name);
}

void SoundComponent::PlaySound(const char* name)
{
    SoundManager::Play(name);
}

void SoundComponent::SetSoundFile(const std::string& name, const std::string& path)
{
    // "r+" neither creates nor truncates the file.
    std::FILE* file = std::fopen(ToFilePath(path).c_str(), "r+");
    // A file that cannot be opened leaves both the loaded sound and the table entry as they were.
    if (!file)
        return;
    std::fclose(file);
    SoundManager::ReloadSound(name, path);
    soundMap[name] = path;
}

void RegisterSoundComponent()
{
    using namespace rttr;
    // PlaySound is overloaded, so its bare address would be ambiguous; select_overload picks the
    // std::string form.
    ComponentClass<SoundComponent>(SoundComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("UI?", &SoundComponent::GetUI, &SoundComponent::SetUI)
        .property("SFX?", &SoundComponent::GetSFX, &SoundComponent::SetSFX)
        .property("SoundMap", &SoundComponent::soundMap)
        .method("Play Sound", select_overload<void(const std::string&)>(&SoundComponent::PlaySound));
}
