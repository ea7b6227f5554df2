#version 440 core
// The glow's Gaussian pass at half the resolution: horizontal when "horizontal" is 1, vertical
// otherwise. The kernel has a quarter of the variance of the screen-sized one (in half-sized
// texels), so that its twenty passes and the magnification that follows spread the glow as the
// screen-sized passes do. "stride" is 2 on the first pass, which reads the screen-sized glow:
// each fetch falls on the corner of four of its pixels and so reads their mean; 1 on the later
// passes over the half-sized targets. Written with alpha 1.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

uniform sampler2D ourTexture;
uniform int horizontal;
uniform int stride;

// Taps at 0, 1 and 2 half-sized texels (a variance of 0.69 texels squared).
const float weights[3] = float[](0.476443, 0.234038, 0.027740);

void main()
{
    vec2 texel = float(stride) / vec2(textureSize(ourTexture, 0));
    vec2 stepDir = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 result = texture(ourTexture, texCoord).rgb * weights[0];
    for (int i = 1; i < 3; ++i)
    {
        result += texture(ourTexture, texCoord + stepDir * float(i)).rgb * weights[i];
        result += texture(ourTexture, texCoord - stepDir * float(i)).rgb * weights[i];
    }
    FragColor = vec4(max(result, vec3(0.0)), 1.0);
}
