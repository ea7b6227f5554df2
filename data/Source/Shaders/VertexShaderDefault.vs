#version 440 core
// Debug lines and circles: world positions through the debug projection and the camera.
layout (location = 0) in vec3 aPos;

uniform mat4 projection;
uniform mat4 view;

void main()
{
    gl_Position = projection * view * vec4(aPos.xy, 0.0, 1.0);
}
