/*
 * Keeps a scene's sky and lighting settings and finds which of them apply. Both components join
 * their engine's lists when attached and leave them when destroyed. Lookups start at the active
 * settings, follow their object handles and fall back to the lists. With followSun on, the sky
 * rewrites its own colours each frame from the sun's direction, and the renderer reads the result.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"
#include "platform/render/render_lists.h"

namespace engine {

namespace {
bool isExposure(std::string_view n) { return n == "_Exposure" || n == "exposure"; }
}  // namespace

Sky::Sky() = default;
Sky::~Sky() {
    // The pointer is null for a sky that was never attached, such as the renderer's built-in
    // default. For an attached one the lists must still exist here.
    if (m_lists) std::erase(m_lists->skies, this);
}
void Sky::onAttached() {
    m_lists = &RenderLists::of(engine());
    m_lists->skies.push_back(this);
}

void Sky::setFloat(std::string_view name, float v) {
    if (isExposure(name)) exposure = v;
    else m_floats[std::string(name)] = v;
}

float Sky::getFloat(std::string_view name, float fallback) const {
    if (isExposure(name)) return exposure;
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

Sky* Sky::active(Engine& e) {
    if (RenderSettings* rs = RenderSettings::active(e))
        if (Sky* s = rs->skyComponent()) return s;
    return RenderLists::of(e).firstSky();
}

float Sky::daylight(const Vec3& sunDirection) {
    // Elevation of the sun: its light points down by day. Twilight spans about 6° below to 12° above.
    const float e = -sunDirection.y;
    // Elevation -0.1 gives 0 and 0.2 gives 1. With the sun on the horizon, t is 1/3 and the
    // smoothed result about 0.26.
    const float t = std::clamp((e + 0.1f) / 0.3f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Saves the daytime colours once, because onFrame overwrites the public ones; blending from those
// would sink further towards night each frame. Under followSun, a colour set after this is
// replaced at the next update.
void Sky::onStart() {
    m_dayZenith = zenithColor;
    m_dayHorizon = horizonColor;
    m_dayGround = groundColor;
}

void Sky::onFrame() {
    if (!followSun) return;
    RenderSettings* rs = RenderSettings::active(engine());
    const Light* sun = rs ? rs->sunLight() : nullptr;
    // Without a sun the colours stay as last written.
    if (!sun) return;
    const float k = daylight(sun->direction());
    zenithColor = lerp(nightZenithColor, m_dayZenith, k);
    horizonColor = lerp(nightHorizonColor, m_dayHorizon, k);
    groundColor = lerp(nightGroundColor, m_dayGround, k);
}

RenderSettings::RenderSettings() = default;
RenderSettings::~RenderSettings() {
    if (m_lists) std::erase(m_lists->settings, this);
}
void RenderSettings::onAttached() {
    m_lists = &RenderLists::of(engine());
    m_lists->settings.push_back(this);
}

RenderSettings* RenderSettings::active(Engine& e) { return RenderLists::of(e).activeSettings(); }

Sky* RenderSettings::skyComponent() const {
    // A handle that resolves settles the answer, even when its object has no Sky and the result is
    // null. sunLight differs: it goes on to the first directional light.
    if (SceneObject* o = sky.get()) return o->getComponent<Sky>();
    return m_lists ? m_lists->firstSky() : nullptr;
}

void RenderSettings::setSkyFloat(std::string_view name, float v) {
    if (Sky* s = skyComponent()) {
        s->setFloat(name, v);
        return;
    }
    // Kept only while no Sky is found; these values are not handed to one that appears later.
    if (isExposure(name)) m_exposure = v;
    else m_skyFloats[std::string(name)] = v;
}

float RenderSettings::getSkyFloat(std::string_view name, float fallback) const {
    if (Sky* s = skyComponent()) return s->getFloat(name, fallback);
    if (isExposure(name)) return m_exposure;
    auto it = m_skyFloats.find(name);
    return it == m_skyFloats.end() ? fallback : it->second;
}

Light* RenderSettings::sunLight() const {
    if (SceneObject* o = sun.get())
        if (Light* l = o->getComponent<Light>()) return l;
    return m_lists ? m_lists->firstSun() : nullptr;
}

// The sky colours listed are the drawn ones, which followSun changes; the saved daytime copies are
// left out.
void Sky::describe(TypeBuilder<Sky>& b) {
    b.field("zenithColor", &Sky::zenithColor)
        .field("horizonColor", &Sky::horizonColor)
        .field("groundColor", &Sky::groundColor)
        .field("cloudCover", &Sky::cloudCover)
        .field("sunSize", &Sky::sunSize)
        .field("exposure", &Sky::exposure)
        .field("followSun", &Sky::followSun)
        .field("nightZenithColor", &Sky::nightZenithColor)
        .field("nightHorizonColor", &Sky::nightHorizonColor)
        .field("nightGroundColor", &Sky::nightGroundColor);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& b) {
    b.field("ambientColor", &RenderSettings::ambientColor)
        .field("fog", &RenderSettings::fog)
        .enumField("fogMode", &RenderSettings::fogMode, {"Linear", "Exponential", "ExponentialSquared"})
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("sun", &RenderSettings::sun)
        .field("sky", &RenderSettings::sky)
        .field("shadowDistance", &RenderSettings::shadowDistance);
}

}  // namespace engine
