#version 440 core
// The glow's blur at half the resolution in two passes, horizontal then vertical: each applies
// in one go the kernel that the screen's repeated small passes add up to along its direction
// ("weights": the centre, then each half-sized texel to either side, "taps" of them). A software
// renderer pays for every pass as a whole frame of its own; two passes cost less than twenty
// however wide. The horizontal pass reads the screen-sized glow ("stride" 2: each fetch falls on the
// corner of four of the glow's pixels and so reads their mean), the vertical one the half-sized
// target ("stride" 1). Written with alpha 1.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

#define MAX_TAPS 31

uniform sampler2D ourTexture;
uniform int horizontal;
uniform int taps;
uniform float stride;
uniform float weights[MAX_TAPS + 1];

void main()
{
    vec2 texel = stride / vec2(textureSize(ourTexture, 0));
    vec2 stepDir = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 result = texture(ourTexture, texCoord).rgb * weights[0];
    int count = clamp(taps, 0, MAX_TAPS);
    for (int i = 1; i <= count; ++i)
    {
        result += texture(ourTexture, texCoord + stepDir * float(i)).rgb * weights[i];
        result += texture(ourTexture, texCoord - stepDir * float(i)).rgb * weights[i];
    }
    FragColor = vec4(max(result, vec3(0.0)), 1.0);
}
