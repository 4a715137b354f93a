#pragma once
/// The renderer's shaders, GLSL 3.30 core (the browser build compiles them as GLSL ES 3.00: GlProgram.cpp).

namespace platform::gl {

/// Meshes, drawn instanced: a model matrix, a colour and (smoothness, outline width in pixels) per
/// instance. With `uInflate` the mesh is pushed out along its screen-space normals by the outline width.
inline constexpr const char* kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;

uniform mat4 uViewProjection;
uniform vec2 uViewport;
uniform int uInflate;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out float vSmoothness;

invariant gl_Position;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vec4 clip = uViewProjection * world;
    if (uInflate != 0) {
        vec2 direction = (uViewProjection * vec4(normal, 0.0)).xy;
        float len = length(direction);
        if (len > 1e-6) clip.xy += direction / len * aParams.y * 2.0 / uViewport * clip.w;
    }
    gl_Position = clip;
    vWorldPosition = world.xyz;
    vNormal = normal;
    vColor = aColor;
    vSmoothness = aParams.x;
}
)";

/// Mode 0: lit and opaque; 1: lit and see-through (edges and highlights more opaque, like glass);
/// 2: the flat instance colour (outlines and silhouettes).
inline constexpr const char* kMeshFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in float vSmoothness;

uniform int uMode;
uniform vec3 uCameraPosition;
uniform vec3 uViewDirection;
uniform int uOrthographic;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;

out vec4 fragColor;

void main() {
    if (uMode == 2) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = uOrthographic != 0 ? -uViewDirection : normalize(uCameraPosition - vWorldPosition);
    vec3 l = normalize(uLightDirection);
    float s = clamp(vSmoothness, 0.0, 1.0);

    float facing = dot(n, l);
    // Light wraps a little past the terminator, which keeps soft bodies soft.
    float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float shininess = exp2(mix(3.0, 8.0, s));
    float specular = facing > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * mix(0.04, 0.9, s) : 0.0;
    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);

    vec3 base = vColor.rgb;
    vec3 color = base * (ambient + uLightColor * diffuse * 0.7) + uLightColor * specular +
                 fresnel * mix(0.08, 0.4, s) * mix(base, vec3(1.0), 0.6);
    float alpha = vColor.a;
    if (uMode == 1) alpha = clamp(alpha + fresnel * 0.45 + specular, 0.0, 1.0);
    fragColor = vec4(color, alpha);
}
)";

/// Flat quads and lines: the background, the screen interface, world text, particles, debugging lines.
inline constexpr const char* kQuadVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColor;

void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

/// Mode 0: the texture times the colour; 1: the texture's first channel as coverage (glyphs); 2: a soft
/// round dot; 3: the colour alone; 4: the colour where the texture is more than half opaque, nothing
/// elsewhere (mask shapes).
inline constexpr const char* kQuadFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform int uMode;

out vec4 fragColor;

void main() {
    vec4 c = vColor;
    if (uMode == 0) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 1) {
        c.a *= texture(uTexture, vUv).r;
    } else if (uMode == 2) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.15, 1.0, d);
        if (c.a <= 0.0) discard;
    } else if (uMode == 4) {
        if (texture(uTexture, vUv).a <= 0.5) discard;
    }
    fragColor = c;
}
)";

}  // namespace platform::gl
