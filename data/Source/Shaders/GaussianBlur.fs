#version 440 core
// One separable Gaussian pass over the glow target: horizontal when "horizontal" is 1,
// vertical otherwise. A 9-tap kernel read in 5 fetches (pairs of taps merged into one linear
// fetch between them). Written with alpha 1, as the pass runs with blending on.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

uniform sampler2D ourTexture;
uniform int horizontal;

const float offsets[3] = float[](0.0, 1.3846153846, 3.2307692308);
const float weights[3] = float[](0.2270270270, 0.3162162162, 0.0702702703);

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(ourTexture, 0));
    vec2 stepDir = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 result = texture(ourTexture, texCoord).rgb * weights[0];
    for (int i = 1; i < 3; ++i)
    {
        result += texture(ourTexture, texCoord + stepDir * offsets[i]).rgb * weights[i];
        result += texture(ourTexture, texCoord - stepDir * offsets[i]).rgb * weights[i];
    }
    FragColor = vec4(max(result, vec3(0.0)), 1.0);
}
