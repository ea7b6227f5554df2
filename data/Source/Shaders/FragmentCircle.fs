#version 440 core
// Debug circles: plain yellow.
layout (location = 0) out vec4 FragColor;

uniform sampler2D ourTexture;

void main()
{
    FragColor = vec4(1.0, 1.0, 0.0, 1.0);
}
