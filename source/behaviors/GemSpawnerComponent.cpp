/*
 * Watches the current level until its enemies are gone, then makes one reward and grows it frame
 * by frame. Update runs in a fixed order: find the player's health, refresh enemiesPresent, forget
 * objects that are gone, wait out the delay, spawn, grow. ForgetGone comes before the growth step
 * because that step reads rewardTransform, which is no longer valid once the reward has left.
 */
#include "behaviors/GemSpawnerComponent.h"

#include "behaviors/PoolComponent.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

GemSpawnerComponent::GemSpawnerComponent(GameObject* parent) : Component(parent, ClassName)
{
}

GemSpawnerComponent::GemSpawnerComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    auto* source = dynamic_cast<GemSpawnerComponent*>(prototype);
    if (!source)
        return;
    // The pointers to the reward, the dummy and the level stay with the prototype, which keeps a
    // clone from tracking objects it did not make.
    objectToSpawn = source->objectToSpawn;
    spawnDelay = source->spawnDelay;
    spawned = source->spawned;
    enemiesPresent = source->enemiesPresent;
    fullScale = source->fullScale;
    scanned = source->scanned;
    scanCountdown = source->scanCountdown;
}

void GemSpawnerComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(EmitterComponent::ClassName);
}

void GemSpawnerComponent::Init()
{
    ownTransform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    scanned = false;
}

bool GemSpawnerComponent::Holds(const GameObject* object) const
{
    return object && !object->IsMarkedForDestroy() && home && home->Contains(object);
}

void GemSpawnerComponent::ForgetGone()
{
    if (reward && !Holds(reward))
    {
        reward = nullptr;
        rewardTransform = nullptr;
        if (Holds(dummy))
            dummy->MarkForDestroy();
        dummy = nullptr;
    }
    // A dummy that goes by itself is only forgotten; the reward stays and keeps growing.
    if (dummy && !Holds(dummy))
        dummy = nullptr;
}

void GemSpawnerComponent::Update(float dt)
{
    if (!playerHealth)
    {
        if (GameObject* player = GameObjectFactory::FindObject("Player"))
            playerHealth = player->Get<PoolComponent>();
    }

    Level* level = GetCurrentLevel();
    if (!scanned)
    {
        // Assumed until the first real scan, so that nothing spawns before the level has been
        // looked through.
        enemiesPresent = true;
        scanned = true;
    }
    else if (--scanCountdown < 0)
    {
        // The level is looked through only every 30 frames.
        enemiesPresent = level && EnemiesIn(level);
        scanCountdown = 30;
    }

    ForgetGone();

    if (!playerHealth || enemiesPresent || !(playerHealth->GetCurrent() > 0.0f))
        return;
    if (spawnDelay > 0.0f)
    {
        // Runs only while the room is clear and the player lives, and the spawn waits for a later
        // frame: with 0.02 left and a dt of 0.016 it goes to 0.004, then -0.012, and the third
        // update spawns.
        spawnDelay -= dt;
        return;
    }
    if (!spawned && !Spawn(level))
        return;
    // The x scale alone decides when growth stops. Each frame adds 0.01 to both axes, so a full
    // scale of 1 is reached from 0.1 after about 90 frames.
    if (reward && rewardTransform && fullScale.x > rewardTransform->GetScale().x)
    {
        const glm::vec2 scale = rewardTransform->GetScale();
        rewardTransform->SetScale(glm::vec2(static_cast<float>(static_cast<double>(scale.x) + 0.01),
                                            static_cast<float>(static_cast<double>(scale.y) + 0.01)));
    }
}

bool GemSpawnerComponent::EnemiesIn(Level* level)
{
    for (GameObject* object : level->GetObjects())
    {
        if (!object)
            continue;
        const std::string& archetype = object->GetArchetypeName();
        // A name such as "Bullet_Enemy_Dash" contains "Enemy" too, hence the second test. Without
        // the third, the spawner's own dummy could count as an enemy and stop the reward from
        // growing.
        if (archetype.find("Enemy") != std::string::npos && archetype.find("Bullet") == std::string::npos &&
            archetype != "Enemy_Dummy" && object->GetComponent(CircleColliderComponent::ClassName))
            return true;
    }
    return false;
}

bool GemSpawnerComponent::Spawn(Level* level)
{
    // Set before anything can fail, so a failed attempt is not repeated in each frame.
    spawned = true;
    home = level;
    if (!level)
        return false;
    dummy = level->CreateObject("Enemy_Dummy");
    if (!dummy)
        ReportErrorOnce("Gem spawner " + (parent ? parent->GetName() : std::string("?")) +
                        ": \"Enemy_Dummy\" cannot be made");
    reward = level->CreateObject(objectToSpawn);
    if (!reward)
    {
        ReportErrorOnce("Gem spawner " + (parent ? parent->GetName() : std::string("?")) + ": \"Object to Spawn\" \"" +
                        objectToSpawn + "\" cannot be made; nothing grows here");
        // Without a reward the dummy would hold the doors for good.
        if (dummy)
            dummy->MarkForDestroy();
        dummy = nullptr;
        return false;
    }
    rewardTransform = reward->Get<TransformComponent>();
    if (rewardTransform)
    {
        if (ownTransform)
            rewardTransform->SetTranslation(ownTransform->GetTranslation());
        // Has to be read before the next line shrinks the reward, because it is the size at which
        // growth ends.
        fullScale = rewardTransform->GetScale();
        rewardTransform->SetScale(glm::vec2(0.1f, 0.1f));
    }
    if (auto* emitter = dynamic_cast<EmitterComponent*>(GetDependency(EmitterComponent::ClassName)))
        emitter->EmitOne(glm::vec2(0.0f, 0.0f));
    return true;
}

void RegisterGemSpawnerComponent()
{
    using namespace rttr;
    using G = GemSpawnerComponent;
    ComponentClass<G>(G::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Object to Spawn", &G::GetObjectToSpawn, &G::SetObjectToSpawn)
        .property("Spawn Delay Timer", &G::GetSpawnDelay, &G::SetSpawnDelay);
}
