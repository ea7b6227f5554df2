/*
 * Runs a well's gem sequence as a state machine driven from Update. Until the player, the gun and
 * enough fragments are found, updates retry PrepareOrbs unless the well has given up; the orbs it
 * makes wait switched off until OnCollision sees the player and sets running. UpdateSequence then
 * picks the phase from phaseTimer, the orb pointers and returning: the flight to the well, the
 * circling, and the gun copy's return, with the portal as the other ending. The later steps use
 * the pointers FindPlayer gathered, so prepared must be true before running is set.
 */
#include "behaviors/WellBehaviorComponent.h"

#include <cmath>

#include "audio/SoundComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelServices.h"
#include "physics/PhysicsComponent.h"

namespace
{
// PrepareOrbs picks the row by the fragment constant it chose, so the rows must stay in step with
// the values of those constants. Row 0 has no archetypes to make.
const char* const OrbArchetypes[4][3] = {
    {nullptr, nullptr, nullptr},
    {"Earth_Orb_Dummy", "Earth_Orb_Dummy1", "Earth_Orb_Dummy2"},
    {"Fire_Orb_Dummy", "Fire_Orb_Dummy1", "Fire_Orb_Dummy2"},
    {"Normal_Orb_Dummy", "Normal_Orb_Dummy1", "Normal_Orb_Dummy2"},
};

// Passing null through lets FindPlayer and StartSequence look up components first and test the
// results afterwards.
template <class T> T* Find(GameObject* object)
{
    return object ? object->Get<T>() : nullptr;
}

TransformComponent* TransformOf(GameObject* object)
{
    return Find<TransformComponent>(object);
}

void Hide(GameObject* object)
{
    if (object)
        object->SetActive(false);
}
}

WellBehaviorComponent::WellBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, ClassName)
{
}

WellBehaviorComponent::WellBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // Every reference and state of a prototype is its default; only the names carry over.
    Component::operator=(*prototype);
}

void WellBehaviorComponent::AddDependencies()
{
    AddDependency(SoundComponent::ClassName);
}

void WellBehaviorComponent::Init()
{
    // used and givenUp are not reset here, so a well that has run its sequence or given up stays
    // that way through another Init.
    foundPlayer = false;
    prepared = false;
    phaseTimer = 2.0f;
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    if (sound)
    {
        sound->AddSound("MagicSFX");
        sound->LoadSounds();
    }
    portalShown = false;
    portalFade = nullptr;
}

void WellBehaviorComponent::GiveUp(const std::string& why)
{
    // PrepareOrbs returns at once when this is set; without it a failed creation would be tried
    // again on each update.
    givenUp = true;
    ReportErrorOnce("Well " + (parent ? parent->GetName() : std::string("?")) + ": " + why +
                    "; its gem sequence cannot run");
}

GameObject* WellBehaviorComponent::Make(const char* archetype)
{
    Level* level = GetCurrentLevel();
    return level ? level->CreateObject(archetype) : nullptr;
}

// Collects into locals and fills the members only once both dummies exist, so a failed call leaves
// the members as they were. A missing object or component just returns false and is looked for
// again on the next update, while a dummy that cannot be made ends the attempts.
bool WellBehaviorComponent::FindPlayer()
{
    GameObject* player = GameObjectFactory::FindObject("Player");
    GameObject* gunObject = GameObjectFactory::FindObject("GunGem");
    if (!player || !gunObject || !GetCurrentLevel())
        return false;
    // Everything the sequence touches must be there before the well takes any of it.
    auto* roll = Find<DodgeRollComponent>(player);
    auto* gunBehaviourFound = Find<GunGemBehaviorComponent>(gunObject);
    auto* gunTransformFound = TransformOf(gunObject);
    auto* inventoryFound = Find<InventoryComponent>(player);
    auto* behaviourFound = Find<PlayerBehaviorComponent>(player);
    auto* playerTransformFound = TransformOf(player);
    auto* wellTransformFound = TransformOf(parent);
    if (!roll || !gunBehaviourFound || !gunTransformFound || !inventoryFound || !behaviourFound ||
        !playerTransformFound || !wellTransformFound)
        return false;

    GameObject* gunCopy = Make("GunGem_Dummy");
    if (!gunCopy)
    {
        GiveUp("\"GunGem_Dummy\" cannot be made");
        return false;
    }
    GameObject* dummy = Make("Enemy_Dummy");
    if (!dummy)
    {
        // The first dummy is already in the level, so it has to be removed when the second one
        // fails.
        gunCopy->MarkForDestroy();
        GiveUp("\"Enemy_Dummy\" cannot be made");
        return false;
    }
    dodgeRoll = roll;
    gun = gunObject;
    gunBehaviour = gunBehaviourFound;
    gunTransform = gunTransformFound;
    inventory = inventoryFound;
    playerBehaviour = behaviourFound;
    playerTransform = playerTransformFound;
    wellTransform = wellTransformFound;
    gunDummy = gunCopy;
    enemyDummy = dummy;
    if (TransformComponent* t = TransformOf(enemyDummy))
        t->SetTranslation(glm::vec2(750.0f, 750.0f));
    gunDummy->SetActive(false);
    foundPlayer = true;
    return true;
}

void WellBehaviorComponent::PrepareOrbs()
{
    if (givenUp)
        return;
    if (!foundPlayer && !FindPlayer())
        return;
    // Earth is tested before Fire and Fire before Normal. With 3 Earth and 5 Fire fragments the
    // Earth orbs are made, and OnCollision later clears only the Earth count.
    const int earth = inventory->GetCount(InventoryComponent::EarthFragment);
    const int fire = inventory->GetCount(InventoryComponent::FireFragment);
    const int normal = inventory->GetCount(InventoryComponent::NormalFragment);
    int chosen = 0;
    if (earth >= 3)
        chosen = InventoryComponent::EarthFragment;
    else if (fire >= 3)
        chosen = InventoryComponent::FireFragment;
    else if (normal == 3)
        chosen = InventoryComponent::NormalFragment;
    else
        return;
    // The orbs are gathered here first, so when the second or third fails the earlier ones can be
    // destroyed and the orbs member stays untouched.
    GameObject* made[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i)
    {
        made[i] = Make(OrbArchetypes[chosen][i]);
        if (!made[i])
        {
            for (GameObject* orb : made)
            {
                if (orb)
                    orb->MarkForDestroy();
            }
            GiveUp(std::string("the orb \"") + OrbArchetypes[chosen][i] + "\" cannot be made");
            return;
        }
    }
    kind = chosen;
    for (int i = 0; i < 3; ++i)
    {
        orbs[i] = made[i];
        orbs[i]->SetActive(false);
    }
    prepared = true;
}

void WellBehaviorComponent::OnCollision(GameObject* other)
{
    // used turns true on the first frame of the sequence, so from then on a contact neither moves
    // the checkpoint nor refills the pool.
    if (!other || other->GetArchetypeName() != "Player" || used)
        return;
    if (playerBehaviour)
    {
        playerBehaviour->checkpointLevel = GetCurrentLevelName();
        if (auto* pool = Find<PoolComponent>(other))
            pool->SetCurrent(pool->GetMax());
    }
    // prepared implies that FindPlayer succeeded, which is why inventory is used unchecked. used
    // is set only by the next UpdateSequence, so running is what keeps a second contact before
    // then from starting the sequence twice.
    if (prepared && !running)
    {
        inventory->SetCount(0, kind);
        // The roll stays off for the whole sequence.
        if (dodgeRoll)
            dodgeRoll->SetEnable(false);
        // HandBackGun makes the matching second call, so this one must run exactly once per
        // sequence.
        playerBehaviour->ToggleFrozen();
        if (sound)
            sound->PlaySound("MagicSFX");
        running = true;
    }
}

void WellBehaviorComponent::Update(float dt)
{
    if (!prepared)
        PrepareOrbs();
    if (running)
        UpdateSequence(dt);
    // A missing portal, fade component or IsFadeIdle hook counts as idle, so the countdown to the
    // win screen cannot wait for a fade that nobody reports.
    const bool portalIdle = !portalFade || !LevelServices::IsFadeIdle || LevelServices::IsFadeIdle(portalFade);
    if (portalShown && portalIdle)
    {
        winCountdown -= dt;
        if (winCountdown < 0.0f)
            RequestLevelSwitch("WinScreen", 2);
    }
}

void WellBehaviorComponent::UpdateSequence(float dt)
{
    if (!used)
        StartSequence();
    if (!gunDummyTransform)
        return;
    // Read anew each frame: the gun's copy is the point the orbs circle, and also the start of its
    // own next step.
    const glm::vec2 centre = gunDummyTransform->GetTranslation();

    if (phaseTimer > 0.0f)
    {
        MoveTowardsWell(dt, centre);
        return;
    }
    // Circling, until the orbs are released; the last well's orbs open the portal instead.
    if (orbs[0] && orbTransforms[0] && UpdateCircling(centre))
        return;

    // While the orbs still circle, returning is false and the frame ends here. On the frame
    // ReleaseOrbs sets it, control falls through and the copy takes its first step back at once.
    if (!returning)
        return;
    if (returnTimer > 0.0f)
    {
        gunDummyTransform->SetTranslation(centre + gunDummyStep * dt);
        returnTimer -= dt;
        return;
    }
    HandBackGun();
}

// The first frame: the orbs leave the player and the gun's copy leaves the gun, each on a
// straight line that reaches its place at the well when the phase's two seconds are over.
void WellBehaviorComponent::StartSequence()
{
    used = true;
    circling = merged = returning = false;
    phaseTimer = 2.0f;
    const glm::vec2 from = playerTransform->GetTranslation();
    const glm::vec2 well = wellTransform->GetTranslation();
    const glm::vec2 ends[3] = {{-100.0f, -18.0f}, {100.0f, -18.0f}, {0.0f, 155.0f}};
    for (int i = 0; i < 3; ++i)
    {
        orbTransforms[i] = TransformOf(orbs[i]);
        orbPhysics[i] = Find<PhysicsComponent>(orbs[i]);
        orbs[i]->SetActive(true);
        if (orbTransforms[i])
            orbTransforms[i]->SetTranslation(from);
        // A speed per second. From (100, 118) to a well at (300, 100), the first orb must reach
        // (200, 82), so its step is (100, -36) / 2 = (50, -18).
        orbSteps[i] = (well + ends[i] - from) / phaseTimer;
    }
    gunDummyTransform = TransformOf(gunDummy);
    gunDummyAnimation = Find<SimpleAnimationComponent>(gunDummy);
    gunDummy->SetActive(true);
    gun->SetActive(false);
    const glm::vec2 gunAt = gunTransform->GetTranslation();
    if (gunDummyTransform)
        gunDummyTransform->SetTranslation(gunAt);
    gunDummyStep = (well + glm::vec2(0.0f, 40.0f) - gunAt) / phaseTimer;
    if (gunDummyAnimation)
    {
        // Gem 0 shows frame 1 and gem 1 frame 2; with another gem the copy keeps the frame it
        // already has.
        if (gunBehaviour->GetCurrentGem() == 0)
            gunDummyAnimation->SetCurrentFrame(1);
        else if (gunBehaviour->GetCurrentGem() == 1)
            gunDummyAnimation->SetCurrentFrame(2);
    }
}

void WellBehaviorComponent::MoveTowardsWell(float dt, const glm::vec2& centre)
{
    for (int i = 0; i < 3; ++i)
    {
        if (orbTransforms[i])
            orbTransforms[i]->SetTranslation(orbTransforms[i]->GetTranslation() + orbSteps[i] * dt);
    }
    // The last step is taken in full, so the flight can run slightly long: with dt 0.3 the seventh
    // step starts with 0.2 seconds left and ends after 2.1 seconds of travel.
    gunDummyTransform->SetTranslation(centre + gunDummyStep * dt);
    phaseTimer -= dt;
}

// True when the portal opened: the sequence ends there.
bool WellBehaviorComponent::UpdateCircling(const glm::vec2& centre)
{
    // Only the first circling frame sets the slow factor; setting it later would undo the 33 that
    // merging puts in.
    if (!circling)
    {
        circling = true;
        orbitFactor = 2.5f;
    }
    const float reach = PullOrbs(centre);
    // Only the first orb's distance decides that they have met, and merged keeps this from running
    // again as the orbs fly apart.
    if (reach < 5.0f && !merged)
    {
        if (kind == InventoryComponent::NormalFragment)
        {
            OpenPortal(centre);
            return true;
        }
        if (gunDummyAnimation)
            gunDummyAnimation->SetCurrentFrame(kind == InventoryComponent::EarthFragment ? 2 : 3);
        merged = true;
    }
    // The new factor takes effect at the next PullOrbs. At distance 4 it raises the sideways speed
    // from 2.5 * 4 = 10 to 33 * 4 = 132, more than the pull of 55 * 4 = 220 can bend into a
    // circle.
    if (merged)
    {
        // Merged, the orbs fly off fast; far enough away they are gone.
        orbitFactor = 33.0f;
        if (reach > 2000.0f)
            ReleaseOrbs(centre);
    }
    return false;
}

// Each orb is pulled to the centre and pushed round it, faster the farther the first one is
// (its distance is returned): the circles tighten until the orbs meet.
float WellBehaviorComponent::PullOrbs(const glm::vec2& centre)
{
    // Needs orbTransforms[0] to be set; UpdateSequence checks it before the circling step.
    const glm::vec2 d0 = centre - orbTransforms[0]->GetTranslation();
    const float reach = std::sqrt(d0.x * d0.x + d0.y * d0.y);
    for (int i = 0; i < 3; ++i)
    {
        if (!orbTransforms[i] || !orbPhysics[i])
            continue;
        const glm::vec2 d = centre - orbTransforms[i]->GetTranslation();
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        orbPhysics[i]->SetAcceleration(55.0f * d);
        // (-d.y, d.x) is d turned by a quarter, so the push is at right angles to the pull: d =
        // (3, 4) gives the direction (-0.8, 0.6). An orb exactly at the centre has no direction
        // and would divide by zero, so it keeps its velocity.
        if (length > 0.0f)
            orbPhysics[i]->SetVelocity(glm::vec2(-d.y, d.x) / length * orbitFactor * reach);
    }
    return reach;
}

// The last well: the orbs stop where they met and the final portal fades in there; the win
// screen follows once it has.
void WellBehaviorComponent::OpenPortal(const glm::vec2& centre)
{
    // These two flags hand control over: UpdateSequence is no longer called, and Update starts
    // watching the fade and the countdown.
    portalShown = true;
    running = false;
    for (PhysicsComponent* physics : orbPhysics)
    {
        if (physics)
        {
            // PullOrbs no longer runs after this, so the last velocity and acceleration would
            // otherwise stay set on the orbs.
            physics->SetVelocity(glm::vec2(0.0f, 0.0f));
            physics->SetAcceleration(glm::vec2(0.0f, 0.0f));
        }
    }
    winCountdown = 2.5f;
    GameObject* portal = Make("FinalPortal");
    if (!portal)
    {
        // Without a portal to wait for, the countdown starts at once.
        ReportErrorOnce("Well " + (parent ? parent->GetName() : std::string("?")) +
                        ": \"FinalPortal\" cannot be made");
        portalFade = nullptr;
        return;
    }
    if (TransformComponent* t = TransformOf(portal))
        t->SetTranslation(centre);
    portalFade = portal->GetComponent("FadeBehaviorComponent");
    if (portalFade && LevelServices::StartFadeOut)
        LevelServices::StartFadeOut(portalFade, 0.05f);
}

// The orbs are gone and the gun's copy starts back to the gun, for one second.
void WellBehaviorComponent::ReleaseOrbs(const glm::vec2& centre)
{
    circling = merged = false;
    for (int i = 0; i < 3; ++i)
    {
        orbs[i]->SetActive(false);
        orbs[i]->MarkForDestroy();
        // A null orbs[0] makes UpdateSequence skip the circling from the next frame on.
        orbs[i] = nullptr;
        orbTransforms[i] = nullptr;
        orbPhysics[i] = nullptr;
    }
    returning = true;
    returnTimer = 1.0f;
    // The divisor is the length of returnTimer in seconds and has to change with it, or the copy
    // would miss the gun.
    gunDummyStep = (gunTransform->GetTranslation() - centre) / 1.0f;
}

// The copy is back: the gun shows again with its new gem unlocked and chosen, and the player
// moves and rolls again.
void WellBehaviorComponent::HandBackGun()
{
    gun->SetActive(true);
    // Normal fragments do not get here, because their sequence ends in OpenPortal.
    if (kind == InventoryComponent::EarthFragment)
    {
        gunBehaviour->SetEarthLocked(false);
        gunBehaviour->SwitchGem(1);
    }
    else if (kind == InventoryComponent::FireFragment)
    {
        gunBehaviour->SetFireLocked(false);
        gunBehaviour->SwitchGem(2);
    }
    gunDummy->SetActive(false);
    gunDummy->MarkForDestroy();
    gunDummy = nullptr;
    // UpdateSequence tests this pointer before using it, so it must not outlive the destroyed
    // copy.
    gunDummyTransform = nullptr;
    gunDummyAnimation = nullptr;
    playerBehaviour->ToggleFrozen();
    if (dodgeRoll)
        dodgeRoll->SetEnable(true);
    running = false;
    returning = false;
    if (enemyDummy)
        enemyDummy->MarkForDestroy();
    enemyDummy = nullptr;
}

void RegisterWellBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<WellBehaviorComponent>(WellBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
