#version 440 core
// Plain sprite vertex shader (the fallback pair).
layout (location = 0) in vec3 aPos;
layout (location = 1) in vec4 aColor;
layout (location = 2) in vec2 aTexCoord;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out vec4 vertexColor;
out vec2 texCoord;
out vec2 worldPos;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    worldPos = world.xy;
    gl_Position = projection * view * world;
    vertexColor = aColor;
    texCoord = aTexCoord;
}
