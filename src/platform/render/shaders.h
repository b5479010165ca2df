/*
 * Holds the GLSL text of the render passes as vertex and fragment pairs, whose out and in
 * variables must match by name and type. The shadow pair lays down the casters' depth, the lit
 * pair draws surfaces and looks that depth up, the sky pair fills the screen with one triangle,
 * and the present pair copies a finished view. The depth and the view must therefore be drawn
 * before the pass that samples them. The defines SHADOWED, BLENDED and TERRAIN shape the lit pair
 * and must be the same for both of its stages.
 */
#pragma once
// GLSL sources in the common subset of GLSL 3.30 core and GLSL ES 3.00; the version line is put
// in front when they are compiled.
namespace engine::shaders {

// The model matrix arrives as four columns, as an attribute holds at most a vec4. A light ends at
// its range uLightPos.w: at half of it r is 1 - 0.25 = 0.75 and att 0.5625. uLightColor.w above
// 0.5 marks a spot, with the cosine of its cone's edge in uLightDir.w. uLightCount must not exceed
// the arrays' 8. uFog.x picks the fog: 1 linear, 2 exponential, 3 squared; linear fog from 10 to
// 50 gives f = 0.5 at 30. SHADOWED and BLENDED exclude each other: the fragment's shadowed branch
// declares no t for the blend to read.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform vec2 uTiling;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec4 uFog;
uniform vec3 uCamPos;
// All lighting and fog are worked out per vertex: a software renderer spends most of its frame
// per pixel, and the meshes are fine enough for smooth shading and soft light pools. What the
// shadow can take away is kept apart in vSun, so the pixel only scales it by the shadow lookup.
//
// Compiled twice: with SHADOWED for what lies under the shadow map, and without for the rest,
// where the lookup would read the map's clear border anyway; there the pixel makes one texture fetch and the whole sun
// goes into vLit.
out vec4 vLit;    // rgb: light that no shadow touches, times the vertex colour; a: fog factor
out vec2 vUv;
#ifdef SHADOWED
out vec3 vSun;    // the shadowable part of the sun
out vec3 vShadow;
#endif
#ifdef BLENDED
out float vAlpha;
#endif
#ifdef TERRAIN
out vec4 vLayer;  // the ground's layer weights: rock, dirt, dry grass, meadow shade
#endif
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = m * vec4(aPos, 1.0);
    // Exact for rotation times scale: divide by the squared axis lengths instead of inverting.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vUv = aUv * uTiling;
#ifdef TERRAIN
    // The ground's colour is made per pixel; the vertex colour holds the layers' weights.
    vLayer = aColor;
    vec3 albedo = iColor.rgb;
#else
    vec3 albedo = aColor.rgb * iColor.rgb;
#endif
    vec3 light = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - w.xyz;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float r = clamp(1.0 - (dist * dist) / (uLightPos[i].w * uLightPos[i].w), 0.0, 1.0);
        float att = r * r;
        if (uLightColor[i].w > 0.5) {
            float c = dot(-l, uLightDir[i].xyz);
            att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    // Sky light from above, a little less from below; shadows keep a third of the sun.
    vec3 sun = uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef SHADOWED
    // Offsetting along the normal keeps lit faces free of shadow acne.
    vec4 s = uShadowMat * vec4(w.xyz + n * 0.06, 1.0);
    vShadow = s.xyz / s.w;
    float kept = mix(1.0, 0.35, uShadowOn);
    vSun = albedo * sun * (1.0 - kept);
#else
    float kept = 1.0;
#endif
    float f = 1.0;
    if (uFog.x > 0.5) {
        float dist = length(uCamPos - w.xyz);
        if (uFog.x < 1.5) f = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
        else if (uFog.x < 2.5) f = exp(-uFog.w * dist);
        else f = exp(-(uFog.w * dist) * (uFog.w * dist));
    }
#ifdef BLENDED
    vAlpha = aColor.a * iColor.a;
#endif
    vLit = vec4(albedo * (uAmbient * (0.78 + 0.22 * n.y) + sun * kept + light), f);
    gl_Position = uViewProj * w;
}
)";

// One texture fetch, one shadow lookup (under the shadow map) and the fog blend: the least a pixel
// can cost.
inline constexpr const char* kLitFragment = R"(
uniform sampler2D uTex;
uniform vec3 uFogColor;
in vec4 vLit;
in vec2 vUv;
#ifdef BLENDED
uniform float uAdditive;
in float vAlpha;
#endif
#ifdef SHADOWED
uniform highp sampler2DShadow uShadow;
in vec3 vSun;
in vec3 vShadow;
#endif
#ifdef TERRAIN
uniform vec3 uGrass;
uniform vec3 uDirt;
uniform vec3 uRock;
in vec4 vLayer;
// Grass, lusher in the hollows and paler on dry tops and in dry tufts; dirt and rock laid over it where their
// weights, roughened by the ground's relief in the texture's alpha, pass one half. The grain of
// each layer is a channel of the same texel (r grass, g dirt, b rock): still one fetch.
vec3 ground(vec4 t) {
    float relief = t.a - 0.5;
    float dry = clamp(vLayer.b + relief * 0.9, 0.0, 1.0);
    vec3 grass = mix(uGrass * 0.84, mix(uGrass, uDirt, 0.3) * 1.06, dry) * (0.88 + 0.24 * vLayer.a) * t.r;
    float dirt = clamp((vLayer.g - 0.5 + relief * 0.7) * 5.0 + 0.5, 0.0, 1.0);
    float rock = clamp((vLayer.r - 0.5 - relief * 0.6) * 6.0 + 0.5, 0.0, 1.0);
    return mix(mix(grass, uDirt * t.g, dirt), uRock * t.b, rock);
}
#define SURFACE(t) ground(t)
#else
#define SURFACE(t) (t).rgb
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWED
    // Past the shadow box the lookup lands on the map's border, which is kept clear (lit).
    vec3 c = SURFACE(texture(uTex, vUv)) * (vLit.rgb + vSun * texture(uShadow, vShadow));
#elif defined(BLENDED)
    vec4 t = texture(uTex, vUv);
    vec3 c = t.rgb * vLit.rgb;
#else
    vec3 c = SURFACE(texture(uTex, vUv)) * vLit.rgb;
#endif
#ifdef BLENDED
    // Premultiplied: additive light fades out into the fog, blended colour into the fog's colour.
    float a = vAlpha * t.a;
    fragColor = vec4(mix(mix(uFogColor, c, vLit.a), c * vLit.a, uAdditive) * a, a * (1.0 - uAdditive));
#else
    fragColor = vec4(mix(uFogColor, c, vLit.a), 1.0);
#endif
}
)";

// uViewProj must hold the sun's matrix here. Position and model columns keep the attribute
// locations of kLitVertex (0 and 4 to 7), so one vertex layout can feed both passes. The lit
// shader passes uShadowMat's result straight to the lookup, so that matrix must also include the
// step from -1..1 to 0..1: a depth of 0 in clip space is compared as 0.5.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// Writes no colour: the pass is run for its depth, which is stored without help from the shader.
// The stage must still exist, as OpenGL ES links no program without a fragment shader.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Needs no vertex buffer: vertices 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. Each ray runs from the near to the far plane and is left unnormalised,
// because normalising before interpolation would bend it. With z equal to w the sky lies at depth
// 1, so against a depth buffer cleared to 1 it passes a less-or-equal test but not a less test.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
// The view ray through a corner; rays are affine across the screen, so interpolating them is exact.
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uExposure;
uniform vec4 uFogColor;
uniform sampler2D uClouds;
uniform vec3 uCloudDrift;   // xy: the deck's drift, z: its cover (0 none)
in vec3 vRay;
out vec4 fragColor;
vec3 softClip(vec3 c) {
    // Linear up to 0.8, then eased toward white, so a high exposure brightens without banding.
    vec3 over = max(c - 0.8, vec3(0.0));
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}
void main() {
    vec3 dir = normalize(vRay);
    float y = dir.y;
    // One pow for both halves of the gradient; whole powers are multiplied out, which a software
    // renderer does far faster than pow.
    bool up = y > 0.0;
    float t = pow(up ? y : min(-y * 3.0, 1.0), up ? 0.6 : 0.7);
    vec3 c = mix(uHorizon, up ? uZenith : uGround, t);
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * (s8 * s8 * s8 * 0.25 + smoothstep(1.0 - uSunSize * 0.05, 1.0 - uSunSize * 0.04, s) * 1.5);
    // A deck of clouds on a plane overhead: one fetch, thinning toward the horizon where the
    // plane's texels crowd. Lit like the horizon (so they blush at dusk and darken at night),
    // brighter round the sun, and in front of its disc.
    if (up && uCloudDrift.z > 0.0) {
        vec2 cuv = dir.xz * (0.35 / (y + 0.08)) + uCloudDrift.xy;
        float k = texture(uClouds, cuv).r * smoothstep(0.02, 0.25, y) * uCloudDrift.z;
        vec3 cloud = uHorizon * 1.15 + uSunColor * (0.12 + 0.35 * s8);
        c = mix(c, cloud, k);
    }
    c = softClip(c * (uExposure / 1.3));
    // The horizon melts into the fog, so distant ground and sky meet without a seam.
    float h = 1.0 - abs(y), h2 = h * h, h4 = h2 * h2;
    if (uFogColor.a > 0.5) c = mix(c, uFogColor.rgb, h4 * h4 * h2 * 0.85);
    fragColor = vec4(c, 1.0);
}
)";

// Stretches the 3D view drawn at a reduced resolution over its viewport.
inline constexpr const char* kPresentVertex = R"(
out vec2 vUv;
void main() {
    vUv = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Copies the colour unchanged; how smooth the stretched picture looks depends on the filter set on
// uScene. Its vertex stage numbers the corners for a triangle strip of four.
inline constexpr const char* kPresentFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

}  // namespace engine::shaders
