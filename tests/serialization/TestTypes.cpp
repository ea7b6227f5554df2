/*
 * Implements the components that the serialization tests load and save, and registers them with
 * rttr under the names used in the files. Registration ties each property name to a field or to a
 * getter and setter pair, so reading a property can run code such as SetLeft, which frees the
 * action it replaces. The components own the objects behind their raw pointers and delete them in
 * their destructors. RegisterSerializationTestTypes has to run before AddEffect can create an
 * effect by name.
 */
#include "serialization/TestTypes.h"

#include <stdexcept>

#include <rttr/registration>

#include "core/GameObject.h"

FormsTestComponent::FormsTestComponent(GameObject* parent) : Component(parent, "FormsTestComponent")
{
    // The flag is taken here because it records the parent's state at construction; a later change
    // of the parent does not alter it. A null parent gives false.
    builtDeferred = parent && parent->IsDeferred();
}

FormsTestComponent::FormsTestComponent(Component* prototype, GameObject* parent)
    : Component(parent, "FormsTestComponent")
{
    // Beyond the base part, only text, speed and count are taken over; the other fields keep their
    // defaults. The segments must not be copied as pointers, since both destructors would then
    // delete them. The prototype has to be a FormsTestComponent, as the static_cast does not check
    // it.
    Component::operator=(*prototype);
    auto* source = static_cast<FormsTestComponent*>(prototype);
    text = source->text;
    speed = source->speed;
    count = source->count;
}

FormsTestComponent::~FormsTestComponent()
{
    for (lineSegment* s : segments)
        delete s;
}

TestButtonComponent::TestButtonComponent(GameObject* parent) : Component(parent, "TestButtonComponent") {}

TestButtonComponent::~TestButtonComponent()
{
    delete left;
    delete right;
}

void TestButtonComponent::SetLeft(MenuAction* action)
{
    // Setting the action already held must not delete it, or the slot would keep a dangling
    // pointer. Null empties the slot. The component takes ownership, so one action may not sit in
    // both slots: the destructor deletes each.
    if (action != left)
        delete left;
    left = action;
}

void TestButtonComponent::SetRight(MenuAction* action)
{
    if (action != right)
        delete right;
    right = action;
}

TestEmitterComponent::TestEmitterComponent(GameObject* parent) : Component(parent, "TestEmitterComponent") {}

TestEmitterComponent::~TestEmitterComponent()
{
    for (ParticleEffect* e : onEmitEffects)
        delete e;
    for (ParticleEffect* e : updateEffects)
        delete e;
}

ParticleEffect* TestEmitterComponent::AddEffect(const std::string& name)
{
    // An effect already in either list is returned as it is, so asking twice for one name yields
    // the same object and adds no second entry.
    for (auto* list : {&onEmitEffects, &updateEffects})
    {
        for (ParticleEffect* e : *list)
        {
            if (e->name == name)
                return e;
        }
    }
    // An unregistered name gives an invalid variant; effect is then null and ok stays false, which
    // ends in the exception below. The same happens when the created object does not convert to
    // ParticleEffect*.
    rttr::variant made = rttr::type::get_by_name(name).create();
    bool ok = false;
    ParticleEffect* effect = made.is_valid() ? made.convert<ParticleEffect*>(&ok) : nullptr;
    if (!ok || !effect)
        throw std::runtime_error("Registration for " + name + " is missing the register wrapper call.");
    (effect->onEmit ? onEmitEffects : updateEffects).push_back(effect);
    // The list keeps ownership; the caller may change the effect but must not delete it.
    return effect;
}

TestFollowerComponent::TestFollowerComponent(GameObject* parent) : Component(parent, "TestFollowerComponent") {}

void RegisterSerializationTestTypes()
{
    using namespace rttr;
    // The as_raw_ptr policy makes rttr return a plain pointer from the constructor, which leaves
    // deletion to whoever receives it. Property names are the keys, spaces included, and need not
    // match the field names: "Names and Chances" is the field chances.
    registration::class_<FormsTestComponent>("FormsTestComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Text", &FormsTestComponent::text)
        .property("Speed", &FormsTestComponent::speed)
        .property("Count", &FormsTestComponent::count)
        .property("On", &FormsTestComponent::on)
        .property("Offset", &FormsTestComponent::GetOffset, &FormsTestComponent::SetOffset)
        .property("Place", &FormsTestComponent::place)
        .property("Color", &FormsTestComponent::color)
        .property("Colors", &FormsTestComponent::colors)
        .property("Points", &FormsTestComponent::points)
        .property("Floats", &FormsTestComponent::floats)
        .property("Ints", &FormsTestComponent::ints)
        .property("Flags", &FormsTestComponent::flags)
        .property("Strings", &FormsTestComponent::strings)
        .property("Names and Chances", &FormsTestComponent::chances)
        .property("SoundMap", &FormsTestComponent::soundMap)
        .property("Line Segments", &FormsTestComponent::segments)
        .property("ColliderType", &FormsTestComponent::GetKind, &FormsTestComponent::SetKind)
        .property("Emitter Type", &FormsTestComponent::emitterType)
        .property("Fire Type", &FormsTestComponent::unnamed);

    registration::class_<TestButtonComponent>("TestButtonComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("HalfSize", &TestButtonComponent::halfSize)
        .property("Left Click", &TestButtonComponent::GetLeft, &TestButtonComponent::SetLeft)
        .property("Right Click", &TestButtonComponent::GetRight, &TestButtonComponent::SetRight);
    registration::class_<TestQuitAction>("TestQuitAction").constructor<>()(policy::ctor::as_raw_ptr);
    registration::class_<TestOptionsAction>("TestOptionsAction").constructor<>()(policy::ctor::as_raw_ptr);

    registration::class_<TestEmitterComponent>("TestEmitterComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Emitter Type", &TestEmitterComponent::emitterType)
        .property("On Emit Effects", &TestEmitterComponent::onEmitEffects)
        .property("Update Effects", &TestEmitterComponent::updateEffects)
        .method("AddEffect", &TestEmitterComponent::AddEffect);
    registration::class_<TestGravityEffect>("TestGravityEffect")
        .constructor<>()(policy::ctor::as_raw_ptr)
        .property("Gravity", &TestGravityEffect::gravity)
        .property("Direction", &TestGravityEffect::direction);
    registration::class_<TestColorEffect>("TestColorEffect")
        .constructor<>()(policy::ctor::as_raw_ptr)
        .property("Colors", &TestColorEffect::colors)
        .property("Steps", &TestColorEffect::steps);

    registration::class_<TestFollowerComponent>("TestFollowerComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Speed", &TestFollowerComponent::speed);
}
