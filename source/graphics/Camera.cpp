/*
 * Builds the shared view matrix from the camera object's translation; when the object or its
 * transform is missing, Update leaves the last matrix in place.
 */
#include "graphics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"

glm::mat4 ViewMatrix(0.0f);

Camera::Camera()
    : position(0.0f, 0.0f, 1.0f), target(0.0f, 0.0f, 0.0f), direction(glm::normalize(position - target)),
      front(0.0f, 0.0f, -1.0f), up(0.0f, 1.0f, 0.0f), right(glm::normalize(glm::cross(up, direction)))
{
}

void Camera::Update()
{
    GameObject* object = GameObjectFactory::FindLastObject("CameraMain");
    if (!object)
        return;
    auto* transform = object->Get<TransformComponent>();
    if (!transform)
        return;
    const glm::vec2 at = transform->GetTranslation();
    const glm::vec3 eye(at.x, at.y, 0.0f);
    // The target lies straight ahead along front, so the view only shifts: a camera at (3, 2)
    // moves the world by (-3, -2).
    const glm::vec3 centre(at.x + front.x, at.y + front.y, front.z);
    ViewMatrix = glm::lookAt(eye, centre, up);
}

const glm::mat4& Camera::GetViewMatrix()
{
    return ViewMatrix;
}
