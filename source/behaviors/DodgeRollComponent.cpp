#include "behaviors/DodgeRollComponent.h"

#include <stdexcept>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"

bool DodgeRollComponent::rollSettingsTaken = false;
float DodgeRollComponent::rollTimeMax = 0.0f;
float DodgeRollComponent::rollTimeLeft = 0.0f;
float DodgeRollComponent::rollCooldownLeft = 0.0f;
glm::vec2 DodgeRollComponent::rollStart{0.0f, 0.0f};

namespace
{
constexpr int KeySpace = 32;
constexpr int KeyW = 87;
constexpr int KeyA = 65;
constexpr int KeyS = 83;
constexpr int KeyD = 68;
constexpr float WalkSpeedAfterRoll = 350.0f;

enum Direction
{
    None = 0,
    Up = 1,
    Down = 2,
    Right = 3,
    Left = 4,
    UpRight = 5,
    UpLeft = 6,
    DownRight = 7,
    DownLeft = 8,
};

bool IsDodgingQuery(Component* roll)
{
    auto* dodge = dynamic_cast<DodgeRollComponent*>(roll);
    return dodge && dodge->IsDodging();
}
}

DodgeRollComponent::DodgeRollComponent(GameObject* parent) : Component(parent, ClassName)
{
}

DodgeRollComponent::DodgeRollComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<DodgeRollComponent*>(prototype))
    {
        enable = source->enable;
        distance = source->distance;
        speed = source->speed;
        isDodging = source->isDodging;
        rollDirection = source->rollDirection;
        cooldownTimer = source->cooldownTimer;
    }
}

void DodgeRollComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(PlayerBehaviorComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void DodgeRollComponent::Init()
{
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    if (!sound)
        throw std::runtime_error("Player Dodge Sound in Init is NULL");
    sound->AddSound("DodgeSFX");
    sound->LoadSounds();
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    player = dynamic_cast<PlayerBehaviorComponent*>(GetDependency(PlayerBehaviorComponent::ClassName));
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

void DodgeRollComponent::ResetSharedTiming()
{
    rollSettingsTaken = false;
    rollTimeMax = 0.0f;
    rollTimeLeft = 0.0f;
    rollCooldownLeft = 0.0f;
    rollStart = glm::vec2(0.0f);
}

void DodgeRollComponent::Stop(PlayerBehaviorComponent* player)
{
    // The roll is over: without clearing the flag the player's movement would stay off for good.
    isDodging = false;
    if (player)
    {
        player->SetColourResetDisabled(false);
        player->SetMoveSpeed(WalkSpeedAfterRoll);
    }
    rollTimeLeft = rollTimeMax;
    rollCooldownLeft = cooldownTimer;
}

void DodgeRollComponent::StopRoll()
{
    if (isDodging)
        Stop(player);
}

void DodgeRollComponent::Update(float dt)
{
    if (!player || !transform)
        return;

    if (!rollSettingsTaken)
    {
        rollTimeMax = rollTimeLeft = (distance + 10.0f) / 1000.0f;
        rollCooldownLeft = cooldownTimer;
        rollSettingsTaken = true;
    }

    if (isDodging)
        player->SetMovementEnabled(false);
    else
    {
        player->SetMovementEnabled(true);
        rollCooldownLeft -= dt;
    }

    // A roll that runs is not restarted by another press.
    if (!isDodging && IsKeyTriggered(KeySpace) && enable && rollCooldownLeft < 0.0f && !StartRoll())
        return;

    if (!(isDodging && enable))
        return;
    Roll(dt);
}

bool DodgeRollComponent::StartRoll()
{
    rollStart = transform->GetTranslation();
    player->dashBurstRequested = true;
    const bool w = IsKeyDown(KeyW), a = IsKeyDown(KeyA), s = IsKeyDown(KeyS), d = IsKeyDown(KeyD);
    if ((w && s) || (a && d))
        return false;
    struct Choice
    {
        bool held;
        int direction;
        const char* animation;
    };
    const Choice choices[] = {
        {w && d, UpRight, "Right_Dash"}, {w && a, UpLeft, "Left_Dash"},
        {s && a, DownLeft, "Left_Dash"}, {s && d, DownRight, "Right_Dash"},
        {w, Up, "Up_Dash"},              {s, Down, "Down_Dash"},
        {a, Left, "Left_Dash"},          {d, Right, "Right_Dash"},
    };
    for (const Choice& choice : choices)
    {
        if (!choice.held)
            continue;
        rollDirection = choice.direction;
        isDodging = true;
        player->PlayPlayerAnimation(choice.animation);
        break;
    }
    return true;
}

void DodgeRollComponent::Roll(float dt)
{
    player->SetColourResetDisabled(true);
    if (sprite)
        sprite->SetTint(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    if (!SoundManager::IsPlaying("DodgeSFX"))
        sound->PlaySound("DodgeSFX");
    rollTimeLeft -= dt;

    const glm::vec2 p = transform->GetTranslation();
    const float d = distance;
    bool stop = false;
    auto axis = [&](float position, float limit, bool forward) {
        if (forward ? position < limit : position > limit)
            player->SetMoveSpeed(speed);
        if (forward ? position > limit : position < limit)
            stop = true;
    };
    switch (rollDirection)
    {
    case Up: axis(p.y, rollStart.y + d, true); break;
    case Down: axis(p.y, rollStart.y - d, false); break;
    case Right: axis(p.x, rollStart.x + d, true); break;
    case Left: axis(p.x, rollStart.x - d, false); break;
    default: player->SetMoveSpeed(speed); break;
    }
    if (rollTimeLeft < 0.0f)
        stop = true;
    if (stop)
        Stop(player);
}

void RegisterDodgeRollComponent()
{
    using namespace rttr;
    ComponentClass<DodgeRollComponent>(DodgeRollComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("enable", &DodgeRollComponent::GetEnable, &DodgeRollComponent::SetEnable)
        .property("cooldown timer", &DodgeRollComponent::GetCooldownTimer, &DodgeRollComponent::SetCooldownTimer)
        .property("speed", &DodgeRollComponent::GetSpeed, &DodgeRollComponent::SetSpeed)
        .property("distance", &DodgeRollComponent::GetDistance, &DodgeRollComponent::SetDistance);
    CollisionUpdate::DodgeQuery = &IsDodgingQuery;
}
