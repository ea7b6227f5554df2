#pragma once
#include <memory>
#include <string>

#include <rttr/registration>
#include <rttr/type>

class EmitterComponent;
class GameObject;
class Particle;

// Base of the reflected effects that shape an emitter's particles. name is the effect's class
// name, the key by which an emitter finds it and by which files store it; the on-emit flag
// chooses the emitter list it is filed in ("On Emit Effects" when set, else "Update Effects").
class ParticleEffect
{
public:
    ParticleEffect(EmitterComponent* owner, std::string effectName, bool onEmitEffect)
        : emitter(owner), name(std::move(effectName)), onEmit(onEmitEffect)
    {
    }
    virtual ~ParticleEffect() = default;

    // Shapes a particle at the moment it is emitted.
    virtual void OnEmit(GameObject* particle) {}
    // Changes a live particle every frame; index is its place in the emitter's pool.
    virtual void UpdateParticle(float dt, Particle& particle, int index) {}
    // The effect's own level-editor widgets.
    virtual void ShowEditor() {}

    const std::string& GetComponentName() const { return name; }

    EmitterComponent* emitter = nullptr;
    std::string name;
    bool onEmit = true;

    RTTR_ENABLE()

protected:
    // Writes once per list (bit 0 to 31) that the keyframe list key is empty, naming the effect
    // and the archetype of the emitter it works for: the value it drives stays as it is.
    void ReportEmptyKeyframes(unsigned bit, const char* key);
    // Writes that a value of the effect is refused, naming the effect and the archetype of the
    // emitter it works for: "<effect> of \"<archetype>\": " + text.
    void ReportRefused(const std::string& text);

private:
    unsigned reportedEmpty = 0;
};

// What the editor panel of a keyframe effect does before it shows the keys: the count is at
// least 1, and the list is made that long (new keys are fill). A count read from a file (not
// changed since the panel last showed it) below its list's length is raised to the length
// instead, so that showing the panel drops no keys. shownCount remembers the count the panel
// left (-1 before the first show).
template <class Value> void MatchKeyframeCount(int& count, std::vector<Value>& keys, int& shownCount, const Value& fill)
{
    if ((shownCount < 0 || count == shownCount) && count < static_cast<int>(keys.size()))
        count = static_cast<int>(keys.size());
    if (count < 1)
        count = 1;
    keys.resize(static_cast<size_t>(count), fill);
    shownCount = count;
}

// Lets reflection turn a shared pointer to an effect class into one to ParticleEffect and back;
// an emitter cannot take an effect made by reflection without it.
template <class Effect> void RegisterEffectConverters()
{
    rttr::type::register_converter_func([](std::shared_ptr<Effect> effect, bool& ok) -> std::shared_ptr<ParticleEffect> {
        ok = effect != nullptr;
        return effect;
    });
    rttr::type::register_converter_func([](std::shared_ptr<ParticleEffect> effect, bool& ok) -> std::shared_ptr<Effect> {
        std::shared_ptr<Effect> derived = std::dynamic_pointer_cast<Effect>(effect);
        ok = derived != nullptr;
        return derived;
    });
}

// Registers "ParticleEffect": the read-only property "name" (first in every effect's reflection
// order, so every effect object in a file begins with it) and the method "GetComponentName".
void RegisterParticleEffect();
