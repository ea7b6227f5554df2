/*
 * Turns a player's touch on an exit tile into a request for another level. OnCollision filters out
 * other objects, the editor, a switch already pending and an empty level name, then ExitSide turns
 * the tile's position into the side passed to RequestLevelSwitch.
 */
#include "behaviors/TileLevelSwitchBehavior.h"

#include <imgui.h>

#include "core/GameStateManager.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"

TileLevelSwitchBehavior::TileLevelSwitchBehavior(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

TileLevelSwitchBehavior::TileLevelSwitchBehavior(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<TileLevelSwitchBehavior*>(prototype))
        levelName = source->levelName;
}

void TileLevelSwitchBehavior::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
}

// The limits are strict, so a tile at exactly 300 counts as inside. In a corner x decides: (-350,
// 320) gives 0, not 2.
int TileLevelSwitchBehavior::ExitSide(float x, float y)
{
    if (x < -300.0f)
        return 0;
    if (x > 300.0f)
        return 1;
    if (y < -300.0f)
        return 3;
    if (y > 300.0f)
        return 2;
    return -1;
}

void TileLevelSwitchBehavior::OnCollision(GameObject* other)
{
    if (!other || other->GetName() != "Player")
        return;
    // Comes before the other checks, so in the editor a touch only shows the message and never
    // requests a switch.
    if (GameStateManager::InEditor())
    {
        ImGui::Begin("Level Switch Message");
        ImGui::Text("This will switch to %s while not in editor.", levelName.c_str());
        ImGui::End();
        return;
    }
    // A further touch while a switch is pending must not replace the level and side already
    // requested.
    if (LevelSwitchPending)
        return;
    if (levelName.empty())
    {
        // A level-design error too: an exit that leads nowhere asks for no switch.
        ReportErrorOnce("The exit " + (parent ? parent->GetName() : std::string("?")) + " has an empty \"Level Name\"");
        return;
    }
    auto* transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!transform)
        return;
    // The side is read from the tile, not from the player, so it does not depend on where the
    // player touched it.
    const glm::vec2& position = transform->GetTranslation();
    int side = ExitSide(position.x, position.y);
    if (side < 0)
    {
        // A level-design error: the exit stands inside the room. It is reported, and the
        // player simply walks over it, instead of the game ending.
        ReportErrorOnce("Door in wrong position: exit to \"" + levelName + "\" in " +
                        (parent ? parent->GetName() : std::string("?")));
        return;
    }
    RequestLevelSwitch(levelName, side);
}

void RegisterTileLevelSwitchBehavior()
{
    using namespace rttr;
    // "Level Name" is bound straight to the field, so an empty name is accepted here and caught
    // only on a touch.
    ComponentClass<TileLevelSwitchBehavior>(TileLevelSwitchBehavior::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Level Name", &TileLevelSwitchBehavior::levelName);
}
