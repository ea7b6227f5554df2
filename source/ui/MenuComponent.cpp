/*
 * Makes a rectangle around an object's position clickable, with one owned action for each of the
 * two mouse buttons. Update tests the mouse against the rectangle, settles the hover and click
 * flags and passes a press to Click, which plays the sound and runs the action. ActionFrame is
 * shared by all these components, so that overlapping buttons do not both answer one press.
 */
#include "ui/MenuComponent.h"

#include <stdexcept>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/GameError.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "ui/FrameLookup.h"
#include "ui/MenuAction.h"

namespace
{
// The input frame whose press of each mouse button has run an action already (0: none yet; the
// input frames are counted from 1 once the first frame has ended).
unsigned ActionFrame[2] = {~0u, ~0u};

void CheckSize(glm::vec2 value)
{
    // Zero is accepted: the rectangle then shrinks to a line or a point.
    if (value.x < 0.0f || value.y < 0.0f)
        throw GameError("Invalid size");
}
}

MenuComponent::MenuComponent(GameObject* parent) : Component(parent, ClassName)
{
}

MenuComponent::MenuComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    auto* source = dynamic_cast<MenuComponent*>(prototype);
    if (!source)
        return;
    // Checked before the actions are cloned: the destructor does not run when a constructor
    // throws, so clones made earlier would leak.
    CheckSize(source->halfSize);
    Component::operator=(*prototype);
    // Set again after the base assignment, so that the copy belongs to the object it was given and
    // not to the prototype's.
    this->parent = parent;
    halfSize = source->halfSize;
    left = CloneMenuAction(source->left);
    right = CloneMenuAction(source->right);
}

// Both actions are cloned because each component deletes its own; sharing the pointers would
// delete them twice.
MenuComponent::MenuComponent(const MenuComponent& other)
    : Component(other), halfSize(other.halfSize), left(CloneMenuAction(other.left)),
      right(CloneMenuAction(other.right)), leftClicked(other.leftClicked), hovered(other.hovered),
      leftLatch(other.leftLatch), rightLatch(other.rightLatch)
{
}

MenuComponent::~MenuComponent()
{
    delete left;
    delete right;
}

void MenuComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void MenuComponent::SetHalfSize(glm::vec2 value)
{
    CheckSize(value);
    halfSize = value;
}

void MenuComponent::SetLeft(MenuAction* action)
{
    // The component takes ownership of the action. Setting the pointer it already holds must not
    // delete it, as it stays in use.
    if (action != left)
        delete left;
    left = action;
}

void MenuComponent::SetRight(MenuAction* action)
{
    if (action != right)
        delete right;
    right = action;
}

void MenuComponent::Init()
{
    // Slots still empty get the placeholder, whose Action does nothing.
    if (!left)
        left = new MenuAction();
    if (!right)
        right = new MenuAction();
    auto* sound = dynamic_cast<SoundComponent*>(parent ? parent->GetComponent(SoundComponent::ClassName) : nullptr);
    if (!sound)
        return;
    sound->AddSound("LeftClickSoundTag");
    sound->AddSound("RightClickSoundTag");
    sound->LoadSounds();
}

void MenuComponent::Click(int button, MenuAction* action, bool& latch, const char* sound)
{
    if (!action)
        return;
    const unsigned frame = InputFrameNumber();
    if (ActionFrame[button] == frame)
        return;
    // Claimed before the action runs, so a button that the action brings up under the cursor
    // cannot answer the same press. The two mouse buttons are claimed separately.
    ActionFrame[button] = frame;
    if (!latch)
    {
        if (auto* component = parent->Get<SoundComponent>())
            component->PlaySound(sound);
        else
            SoundManager::Play(sound);
        // The latch holds back just the sound, not the action, until an update over the button
        // finds no new press.
        latch = true;
    }
    action->Action();
}

void MenuComponent::Update(float dt)
{
    GameObject* camera = FrameLookup::Find("CameraMain");
    if (!camera)
        return;
    auto* cameraTransform = camera->Get<TransformComponent>();
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!cameraTransform || !own)
        return;
    // Adding the camera's translation puts the mouse in the same coordinates as the button's own
    // position.
    const glm::vec2 m = FrameLookup::MousePosition() + cameraTransform->GetTranslation();
    const glm::vec2 p = own->GetTranslation();
    const glm::vec2 h = halfSize;
    // The edges count as inside: with centre (100, 50) and half size (40, 10), x from 60 to 140
    // and y from 40 to 60 hit.
    if (m.x > p.x + h.x || m.y > p.y + h.y || m.x < p.x - h.x || m.y < p.y - h.y)
    {
        leftClicked = false;
        hovered = false;
        return;
    }

    // The flags are settled before an action runs: an action may take this button's level down.
    // (Levels are deleted at the end of the frame, so the component itself outlives the action.)
    const bool leftPressed = IsMouseTriggered(0);
    const bool rightPressed = IsMouseTriggered(1);
    leftClicked = leftPressed;
    hovered = true;
    if (!leftPressed)
        leftLatch = false;
    if (!rightPressed)
        rightLatch = false;
    if (leftPressed)
        Click(0, left, leftLatch, "LeftClickSoundTag");
    if (rightPressed)
        Click(1, right, rightLatch, "RightClickSoundTag");
}

void RegisterMenuComponent()
{
    using namespace rttr;
    // The properties go through the setters, so a negative HalfSize throws here too and an
    // assigned action becomes the component's own.
    ComponentClass<MenuComponent>(MenuComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<const MenuComponent&>()(policy::ctor::as_raw_ptr)
        .property("HalfSize", &MenuComponent::GetHalfSize, &MenuComponent::SetHalfSize)
        .property("Left Click", &MenuComponent::GetLeft, &MenuComponent::SetLeft)
        .property("Right Click", &MenuComponent::GetRight, &MenuComponent::SetRight)
        .method("SetLeft", &MenuComponent::SetLeft);
}
