#version 440 core
// Plain textured, tinted sprite: the fallback for a sprite shader whose file is missing.
layout (location = 0) out vec4 FragColor;
layout (location = 1) out vec4 BrightColor;

in vec4 vertexColor;
in vec2 texCoord;
in vec2 worldPos;

uniform sampler2D ourTexture;
uniform int light;

void main()
{
    vec4 color = texture(ourTexture, texCoord) * vertexColor;
    color.a = clamp(color.a, 0.0, 1.0);
    if (color.a < 0.004)
        discard;
    FragColor = color;
    BrightColor = light != 0 ? color : vec4(0.0, 0.0, 0.0, color.a);
}
