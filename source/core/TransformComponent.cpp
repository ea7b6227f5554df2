/*
 * Holds an object's 2D placement and turns it into a model matrix on demand. The setters store a
 * value and mark the matrix dirty; GetModelMatrix rebuilds it only then and otherwise returns the
 * cached one. With dynamicZ on, the rebuild also derives z from the height of the quad's corner,
 * so z follows a move only once the matrix is asked for. Changes of translation, resets and
 * CopyFrom are passed on to ObjectWatch as well.
 */
#include "core/TransformComponent.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/ObjectWatch.h"

TransformComponent::TransformComponent(GameObject* parent) : Component(parent, ClassName)
{
    Reset();
    dynamicZ = true;
}

TransformComponent::TransformComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    // A prototype of another component type hands over its base part only.
    if (auto* source = dynamic_cast<TransformComponent*>(prototype))
    {
        z = source->z;
        dirty = source->dirty;
        dynamicZ = source->dynamicZ;
        rotation = source->rotation;
        scale = source->scale;
        translation = source->translation;
        model = source->model;
    }
}

void TransformComponent::CopyFrom(const TransformComponent& other)
{
    Component::operator=(other);
    z = other.z;
    dirty = other.dirty;
    dynamicZ = other.dynamicZ;
    rotation = other.rotation;
    scale = other.scale;
    translation = other.translation;
    model = other.model;
    // Comes last, so that a listener reads the copied values.
    ObjectWatch::Changed(parent);
}

const glm::mat4& TransformComponent::GetModelMatrix()
{
    if (!dirty)
        return model;
    const float x = translation.x;
    const float y = translation.y;
    const float sx = scale.x;
    const float sy = scale.y;
    if (dynamicZ)
    {
        // A trial matrix, used only to find z. At y = 200 with scale 1 and no rotation, the corner
        // lies half of 107 lower, so z = 200 - 53.5 = 146.5, and the real matrix below gets the
        // depth 0.0001465.
        glm::mat4 m(1.0f);
        m = glm::translate(m, glm::vec3(x, y, -1.0f));
        m = glm::rotate(m, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
        m = glm::scale(m, glm::vec3(107.0f * sx, 107.0f * sy, 1.0f));
        // The y of the quad's lower-left corner (-0.5, -0.5) after m.
        z = m[3][1] + 0.0f * m[2][1] - (0.5f * m[1][1] + 0.5f * m[0][1]);
    }
    glm::mat4 m(1.0f);
    m = glm::translate(m, glm::vec3(x, y, z * 0.000001f));
    m = glm::rotate(m, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    // Scaling the first two columns in place equals a glm::scale with a z factor of 1.
    m[0] *= 107.0f * sx;
    m[1] *= 107.0f * sy;
    model = m;
    dirty = false;
    return model;
}

void TransformComponent::SetTranslation(const glm::vec2& value)
{
    dirty = true;
    translation = value;
    ObjectWatch::Changed(parent);
}

void TransformComponent::SetTranslationXY(float x, float y)
{
    dirty = true;
    translation = glm::vec2(x, y);
    ObjectWatch::Changed(parent);
}

void TransformComponent::SetScale(const glm::vec2& value)
{
    dirty = true;
    scale = value;
}

void TransformComponent::SetRotation(float radians)
{
    dirty = true;
    rotation = radians;
}

void TransformComponent::SetZ(int value)
{
    // While dynamicZ is on, the next rebuild replaces this value with the derived one.
    dirty = true;
    z = static_cast<float>(value);
}

void TransformComponent::Reset()
{
    model = glm::mat4(1.0f);
    scale = glm::vec2(1.0f, 1.0f);
    translation = glm::vec2(0.0f, 0.0f);
    z = 0.0f;
    ObjectWatch::Changed(parent);
}

void RegisterTransformComponent()
{
    using namespace rttr;
    // Rotation, scale, translation and Z go through their setters, so a value written by
    // reflection marks the matrix dirty too. The as_raw_ptr policy makes both constructors return
    // a plain pointer, which the creator has to own.
    ComponentClass<TransformComponent>(TransformComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("rotation", &TransformComponent::GetRotation, &TransformComponent::SetRotation)
        .property("scale", select_const(&TransformComponent::GetScale), &TransformComponent::SetScale)
        .property("translation", select_const(&TransformComponent::GetTranslation), &TransformComponent::SetTranslation)
        .property("Z", &TransformComponent::GetZ, &TransformComponent::SetZ)
        .property("Dynamic Z", &TransformComponent::dynamicZ);
}
