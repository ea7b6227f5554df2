#pragma once
#include <glm/glm.hpp>

// The engine's view: each frame it turns the position of the object named "CameraMain" into
// the view matrix that the renderer and the debug drawing read.
class Camera
{
public:
    Camera();
    void Update();
    static const glm::mat4& GetViewMatrix();

    glm::vec3 position;
    glm::vec3 target;
    glm::vec3 direction;
    glm::vec3 front;
    glm::vec3 up;
    glm::vec3 right;
};

// All zeros until the first update that finds "CameraMain", so nothing shows before that.
extern glm::mat4 ViewMatrix;
