#pragma once
// GLSL sources in the common subset of GLSL 3.30 core and GLSL ES 3.00; the version line is put
// in front when they are compiled.
namespace engine::shaders {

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
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec4 uFog;
uniform vec3 uCamPos;
// Point and spot lights and fog are worked out per vertex: per pixel they cost a software
// renderer most of its frame, and the meshes are fine enough for soft light pools.
out vec3 vLight;
out float vFog;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = m * vec4(aPos, 1.0);
    // Exact for rotation times scale: divide by the squared axis lengths instead of inverting.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vNormal = n;
    vUv = aUv * uTiling;
    vColor = aColor * iColor;
    // Offsetting along the normal keeps lit faces free of shadow acne.
    vec4 s = uShadowMat * vec4(w.xyz + n * 0.06, 1.0);
    vShadow = s.xyz / s.w;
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
    vLight = light;
    float f = 1.0;
    if (uFog.x > 0.5) {
        float dist = length(uCamPos - w.xyz);
        if (uFog.x < 1.5) f = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
        else if (uFog.x < 2.5) f = exp(-uFog.w * dist);
        else f = exp(-(uFog.w * dist) * (uFog.w * dist));
    }
    vFog = f;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform vec3 uFogColor;
in vec3 vLight;
in float vFog;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTex, vUv) * vColor;
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    float lit = 1.0;
    if (uShadowOn > 0.5 && ndl > 0.0 && all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0))))
        lit = texture(uShadow, vShadow);
    // Sky light from above, a little less from below; shadows keep a third of the sun.
    vec3 light = uAmbient * (0.78 + 0.22 * n.y) + uSunColor * ndl * mix(0.35, 1.0, lit) + vLight;
    fragColor = vec4(mix(uFogColor, albedo.rgb * light, vFog), 1.0);
}
)";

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

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uExposure;
uniform vec4 uFogColor;
in vec2 vNdc;
out vec4 fragColor;
vec3 softClip(vec3 c) {
    // Linear up to 0.8, then eased toward white, so a high exposure brightens without banding.
    vec3 over = max(c - 0.8, vec3(0.0));
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, pow(min(-y * 3.0, 1.0), 0.7));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 24.0) * 0.25 + smoothstep(1.0 - uSunSize * 0.05, 1.0 - uSunSize * 0.04, s) * 1.5);
    c = softClip(c * (uExposure / 1.3));
    // The horizon melts into the fog, so distant ground and sky meet without a seam.
    if (uFogColor.a > 0.5) c = mix(c, uFogColor.rgb, pow(1.0 - abs(y), 10.0) * 0.85);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
