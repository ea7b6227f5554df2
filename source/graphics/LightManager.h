#pragma once
#include <mutex>
#include <vector>

#include "core/System.h"

// Guards the light list; taken with SpinLockGuard (core/Locks.h).
extern std::mutex LightListLock;

class GameObject;
class LightSourceComponent;
class Shader;

// The 2D light list. Before anything is drawn each frame it uploads the lights that are on into
// the "LightReceiver" program that every default sprite shares; the lighting itself is done in
// that program's fragment shader.
class LightManager : public System
{
public:
    LightManager();
    ~LightManager() override;
    void Update(float dt) override;

    static void AddLight(GameObject* object);
    static void AddLightSource(LightSourceComponent* light);
    static void AddShadowCaster(void* caster);
    static void RemoveLight(GameObject* object);
    static void RemoveLightById(int id);
    // Takes this light out whatever its id (its destructor).
    static void RemoveLightSource(LightSourceComponent* light);

    // The size of the light arrays of "LightReceiver.fs"; more lights are not uploaded.
    static constexpr int MaxShaderLights = 64;

    static std::vector<LightSourceComponent*> LightList;
    static std::vector<void*> ShadowCasters;
    static int NextLightId;
    static Shader* LightShader;
    // The lights uploaded this frame (x, y, radius, luminosity and r, g, b, a per light), in
    // upload order: the renderer gives each sprite only those that reach it.
    static std::vector<float> FrameLights;
    static std::vector<float> FrameColors;

    std::vector<float> lights;
    std::vector<float> shadows;
    std::vector<float> colors;
};
