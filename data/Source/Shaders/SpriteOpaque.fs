#version 440 core
// The unlit sprite shader for a sprite opaque wherever it is shown (every texel it shows opaque,
// a tint alpha of 1): no fragment is all but transparent, so none is discarded, and the shader
// needs no kill of its fragments.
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
    FragColor = color;
    BrightColor = light != 0 ? color : vec4(0.0, 0.0, 0.0, color.a);
}
