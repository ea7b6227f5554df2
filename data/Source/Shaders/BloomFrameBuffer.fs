#version 440 core
// Final composite: the scene plus its blurred glow. The scene is clamped to [0, 1] first, so a
// fade whose alpha overshoots 1 (its blend leaves negative or oversized values in the float
// target) still ends as plain black or plain colour. "bloomOn" set to 1 adds exposure tone
// mapping of the sum. Written with alpha 1, as the pass runs with blending on.
layout (location = 0) out vec4 FragColor;

in vec2 texCoord;

uniform sampler2D screenTexture;
uniform sampler2D bloom;
uniform sampler2D ourTexture;
uniform int bloomOn;

void main()
{
    vec3 scene = clamp(texture(screenTexture, texCoord).rgb, 0.0, 1.0);
    vec3 glow = max(texture(bloom, texCoord).rgb, vec3(0.0));
    vec3 result = scene + glow;
    if (bloomOn != 0)
        result = vec3(1.0) - exp(-result * 1.5);
    FragColor = vec4(clamp(result, 0.0, 1.0), 1.0);
}
