#version 440 core
// The light receiver for sprites opaque wherever they show (every texel their quad shows opaque, a
// tint alpha of 1): the same lighting without the discard, which never happens for them, so that
// the renderer may treat their fragments as replacing what is below. See LightReceiver.fs.
layout (location = 0) out vec4 FragColor;
layout (location = 1) out vec4 BrightColor;

in vec4 vertexColor;
in vec2 texCoord;
in vec2 worldPos;

#define MAX_LIGHTS 64

uniform sampler2D ourTexture;
uniform int light;
uniform vec4 lights[MAX_LIGHTS];   // x, y, radius, luminosity
uniform vec4 colors[MAX_LIGHTS];
uniform int valid;
uniform vec4 shadows[MAX_LIGHTS];
uniform int validShadows;

void main()
{
    vec4 color = texture(ourTexture, texCoord) * vertexColor;
    color.a = clamp(color.a, 0.0, 1.0);

    vec3 added = vec3(0.0);
    int count = clamp(valid, 0, MAX_LIGHTS);
    for (int i = 0; i < count; ++i)
    {
        vec4 l = lights[i];
        float falloff = l.z > 0.0 ? max(1.0 - distance(worldPos, l.xy) / l.z, 0.0) : 0.0;
        added += colors[i].rgb * (colors[i].a * l.w * falloff * falloff);
    }
    vec3 lit = color.rgb + color.rgb * added;

    FragColor = vec4(lit, color.a);
    if (light != 0)
        BrightColor = vec4(lit, color.a);
    else
        BrightColor = vec4(0.0, 0.0, 0.0, color.a);
}
