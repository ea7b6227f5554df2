#version 440 core
// The first pass of the glow's Gaussian blur at half the resolution (see GaussianBlurHalf.fs):
// horizontal, it reads the screen-sized glow and writes the half-sized target. Each fetch falls
// on the corner of four of the glow's pixels and so reads their mean; the taps are one
// half-sized texel (two pixels) apart. Written with alpha 1.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

uniform sampler2D ourTexture;
uniform int horizontal;

// Taps at 0, 1 and 2 half-sized texels (a variance of 0.69 texels squared).
const float weights[3] = float[](0.476443, 0.234038, 0.027740);

void main()
{
    vec2 texel = 2.0 / vec2(textureSize(ourTexture, 0));
    vec2 stepDir = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 result = texture(ourTexture, texCoord).rgb * weights[0];
    for (int i = 1; i < 3; ++i)
    {
        result += texture(ourTexture, texCoord + stepDir * float(i)).rgb * weights[i];
        result += texture(ourTexture, texCoord - stepDir * float(i)).rgb * weights[i];
    }
    FragColor = vec4(max(result, vec3(0.0)), 1.0);
}
