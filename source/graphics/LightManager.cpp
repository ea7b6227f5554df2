/*
 * Keeps the class-wide list of lights and, on each Update, flattens the ones that are on into
 * float arrays for the sprite shader. Lights enter through ListLight, which hands out the id and
 * sets the listed flag; removal clears the flag under the same lock, so flag and list stay in
 * step. Update copies the values under the lock and uploads them after releasing it. The list
 * holds plain pointers and deletes nothing, so a light must be taken out before it is destroyed.
 */
#include "graphics/LightManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Locks.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/MainThread.h"
#include "graphics/Shader.h"

std::mutex LightListLock;

std::vector<LightSourceComponent*> LightManager::LightList;
std::vector<void*> LightManager::ShadowCasters;
int LightManager::NextLightId = 0;
Shader* LightManager::LightShader = nullptr;
std::vector<float> LightManager::FrameLights;
std::vector<float> LightManager::FrameColors;

namespace
{
// Under LightListLock; a light already listed keeps its entry and id.
void ListLight(LightSourceComponent* light)
{
    if (!light || light->listed)
        return;
    // A light that was removed and is listed again gets a fresh id, so an old id cannot match it.
    light->lightId = LightManager::NextLightId++;
    light->listed = true;
    LightManager::LightList.push_back(light);
}
}

LightManager::LightManager()
{
    // Ids only ever grow: a light listed before this system existed keeps a unique id.
    LightShader = new Shader("Source\\Shaders\\LightReceiver.vs", "Source\\Shaders\\LightReceiver.fs");
}

LightManager::~LightManager() = default;

void LightManager::AddLight(GameObject* object)
{
    if (!object)
        return;
    auto* light = object->Get<LightSourceComponent>();
    if (!light)
        return;
    SpinLockGuard guard(LightListLock);
    ListLight(light);
}

void LightManager::AddLightSource(LightSourceComponent* light)
{
    SpinLockGuard guard(LightListLock);
    ListLight(light);
}

void LightManager::AddShadowCaster(void* caster)
{
    SpinLockGuard guard(LightListLock);
    ShadowCasters.push_back(caster);
}

void LightManager::RemoveLightById(int id)
{
    // A copied light starts with id -1, so a negative id means there is nothing to search for.
    if (id < 0)
        return;
    SpinLockGuard guard(LightListLock);
    for (auto it = LightList.begin(); it != LightList.end(); ++it)
    {
        if ((*it)->lightId == id)
        {
            (*it)->listed = false;
            LightList.erase(it);
            return;
        }
    }
}

void LightManager::RemoveLight(GameObject* object)
{
    if (!object)
        return;
    if (auto* light = object->Get<LightSourceComponent>())
        RemoveLightById(light->lightId);
}

void LightManager::RemoveLightSource(LightSourceComponent* light)
{
    SpinLockGuard guard(LightListLock);
    if (!light->listed)
        return;
    auto it = std::find(LightList.begin(), LightList.end(), light);
    if (it != LightList.end())
        LightList.erase(it);
    light->listed = false;
}

void LightManager::Update(float dt)
{
    VORINE_GL_OR_RETURN();
    lights.clear();
    shadows.clear();
    colors.clear();
    int n = 0;
    size_t casters = 0;
    {
        SpinLockGuard guard(LightListLock);
        for (const LightSourceComponent* light : LightList)
        {
            // Skipped lights take no slot: of 70 lit lights, the first 64 in list order are
            // uploaded.
            if (light->luminosity == 0.0f || !light->on || n >= MaxShaderLights)
                continue;
            lights.insert(lights.end(), {light->position.x, light->position.y, light->radius, light->luminosity});
            colors.insert(colors.end(), {light->color.r, light->color.g, light->color.b, light->color.a});
            ++n;
        }
        casters = ShadowCasters.size();
    }
    // Light i occupies floats 4i to 4i+3 in both arrays, so the two must be filled in step.
    FrameLights = lights;
    FrameColors = colors;
    LightShader->Use();
    if (n > 0)
    {
        LightShader->SetVec4Array("lights", lights, n);
        LightShader->SetVec4Array("colors", colors, n);
    }
    // Set even when n is 0, because a uniform keeps its value between frames and the previous
    // count would stay in force.
    LightShader->SetInt("valid", n);
    for (size_t i = 0; i <= casters; ++i)
        shadows.insert(shadows.end(), {-1.0f, 0.0f, 1.0f, 0.0f});
    LightShader->SetVec4Array("shadows", shadows, 1);
    LightShader->SetInt("validShadows", 1);
}
