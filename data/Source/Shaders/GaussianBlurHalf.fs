#version 440 core
// The glow's Gaussian pass at half the resolution, over the half-sized targets: horizontal
// when "horizontal" is 1, vertical otherwise. The kernel has a quarter of the variance of the
// screen-sized one (in half-sized texels), so that twenty passes and the magnification that
// follows spread the glow as the screen-sized passes do. The first pass, which reads the
// screen-sized glow, is GaussianBlurHalfFirst.fs. Written with alpha 1.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

uniform sampler2D ourTexture;
uniform int horizontal;

// Taps at 0, 1 and 2 half-sized texels: 0.476443, 0.234038 and 0.027740 (a variance of 0.69
// texels squared); the two outer taps on each side merged into one linear fetch between them.
const float centreWeight = 0.476443;
const float mergedWeight = 0.261778;
const float mergedOffset = 1.105971;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(ourTexture, 0));
    vec2 stepDir = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 result = texture(ourTexture, texCoord).rgb * centreWeight;
    result += texture(ourTexture, texCoord + stepDir * mergedOffset).rgb * mergedWeight;
    result += texture(ourTexture, texCoord - stepDir * mergedOffset).rgb * mergedWeight;
    FragColor = vec4(max(result, vec3(0.0)), 1.0);
}
