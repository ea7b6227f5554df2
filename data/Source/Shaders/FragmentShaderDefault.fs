#version 440 core
// Debug lines: plain green.
layout (location = 0) out vec4 FragColor;

uniform sampler2D ourTexture;

void main()
{
    FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
