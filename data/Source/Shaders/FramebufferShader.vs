#version 440 core
// Full-screen quad for the blur and composite passes: clip-space position and texture
// coordinate. projection and view are set for every program each frame but not needed here.
layout (location = 0) in vec2 aPos;
layout (location = 1) in vec2 aTexCoord;

uniform mat4 projection;
uniform mat4 view;

out vec2 texCoord;

void main()
{
    texCoord = aTexCoord;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
