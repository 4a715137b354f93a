#pragma once
/// The renderer's shaders, GLSL 3.30 core (the browser build compiles them as GLSL ES 3.00: GlProgram.cpp).

namespace platform::gl {

/// Meshes, drawn instanced: a model matrix, a colour and (smoothness, outline width in pixels) per
/// instance. Each program is built with the lines that pick its kind (`Program::Build`'s defines):
/// `LIT` for lit meshes (opaque, or see-through with `SEE_THROUGH` as well), nothing for the flat
/// instance colour (outline marks and silhouettes), and `INFLATE` for outline rings, the mesh pushed
/// out along its screen-space normals by the outline width.
inline constexpr const char* kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;

uniform mat4 uViewProjection;
uniform vec2 uViewport;

// The colour and the surface are the same all over a mesh: taken from one corner, not interpolated.
flat out vec4 vColor;
#ifdef LIT
out vec3 vWorldPosition;
out vec3 vNormal;
// Shininess, highlight strength and rim strength, from the smoothness.
flat out vec3 vSurface;
#endif

invariant gl_Position;

// The direction of `n` under `m`, as the inverse transpose gives it up to a positive factor: the
// columns' cross products (the cofactors), turned round when `m` mirrors.
vec3 NormalDirection(mat3 m, vec3 n) {
    vec3 c0 = cross(m[1], m[2]);
    vec3 c1 = cross(m[2], m[0]);
    vec3 c2 = cross(m[0], m[1]);
    return mat3(c0, c1, c2) * n * (dot(m[0], c0) < 0.0 ? -1.0 : 1.0);
}

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 clip = uViewProjection * world;
#if defined(LIT) || defined(INFLATE)
    vec3 normal = normalize(NormalDirection(mat3(aModel), aNormal));
#endif
#ifdef INFLATE
    vec2 direction = (uViewProjection * vec4(normal, 0.0)).xy;
    float len = length(direction);
    if (len > 1e-6) clip.xy += direction / len * aParams.y * 2.0 / uViewport * clip.w;
#endif
    gl_Position = clip;
    vColor = aColor;
#ifdef LIT
    vWorldPosition = world.xyz;
    vNormal = normal;
    float s = clamp(aParams.x, 0.0, 1.0);
    vSurface = vec3(exp2(mix(3.0, 8.0, s)), mix(0.04, 0.9, s), mix(0.08, 0.4, s));
#endif
}
)";

/// `LIT`: lit and opaque, or with `SEE_THROUGH` lit and see-through (edges and highlights more opaque,
/// like glass); otherwise the flat instance colour (outlines and silhouettes).
inline constexpr const char* kMeshFragmentShader = R"(#version 330 core
flat in vec4 vColor;
#ifdef LIT
in vec3 vWorldPosition;
in vec3 vNormal;
flat in vec3 vSurface;

uniform vec3 uCameraPosition;
uniform vec3 uViewDirection;
uniform int uOrthographic;
// Towards the light, of length one.
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
#endif

out vec4 fragColor;

void main() {
#ifndef LIT
    fragColor = vColor;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = uOrthographic != 0 ? -uViewDirection : normalize(uCameraPosition - vWorldPosition);
    vec3 l = uLightDirection;

    float facing = dot(n, l);
    // Light wraps a little past the terminator, which keeps soft bodies soft.
    float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = facing > 0.0 ? pow(max(dot(n, h), 0.0), vSurface.x) * vSurface.y : 0.0;
    float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float fresnel = rim * rim * rim;

    vec3 base = vColor.rgb;
    vec3 color = base * (ambient + uLightColor * diffuse * 0.7) + uLightColor * specular +
                 fresnel * vSurface.z * mix(base, vec3(1.0), 0.6);
#ifdef SEE_THROUGH
    fragColor = vec4(color, clamp(vColor.a + fresnel * 0.45 + specular, 0.0, 1.0));
#else
    fragColor = vec4(color, vColor.a);
#endif
#endif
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

/// One program for each `MODE` (`Program::Build`'s defines): 0, the texture times the colour; 1, the
/// texture's first channel as coverage (glyphs); 2, a soft round dot; 3, the colour alone; 4, the colour
/// where the texture is more than half opaque, nothing elsewhere (mask shapes).
inline constexpr const char* kQuadFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;

#if MODE == 0 || MODE == 1 || MODE == 4
uniform sampler2D uTexture;
#endif

out vec4 fragColor;

void main() {
    vec4 c = vColor;
#if MODE == 0
    c *= texture(uTexture, vUv);
#elif MODE == 1
    c.a *= texture(uTexture, vUv).r;
#elif MODE == 2
    float d = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.15, 1.0, d);
    if (c.a <= 0.0) discard;
#elif MODE == 4
    if (texture(uTexture, vUv).a <= 0.5) discard;
#endif
    fragColor = c;
}
)";

}  // namespace platform::gl
