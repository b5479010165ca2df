#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/instance_list.h"
#include "platform/render/light.h"

namespace engine {

namespace {
bool isExposure(std::string_view n) { return n == "_Exposure" || n == "exposure"; }
}  // namespace

Sky::Sky() { InstanceList<Sky>::add(this); }
Sky::~Sky() { InstanceList<Sky>::remove(this); }

void Sky::setFloat(std::string_view name, float v) {
    if (isExposure(name)) exposure = v;
    else m_floats[std::string(name)] = v;
}

float Sky::getFloat(std::string_view name, float fallback) const {
    if (isExposure(name)) return exposure;
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

Sky* Sky::active() {
    if (RenderSettings* rs = RenderSettings::active())
        if (Sky* s = rs->skyComponent()) return s;
    for (Sky* s : InstanceList<Sky>::items())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

float Sky::daylight(const Vec3& sunDirection) {
    // Elevation of the sun: its light points down by day. Twilight spans about 6° below to 12° above.
    const float e = -sunDirection.y;
    const float t = std::clamp((e + 0.1f) / 0.3f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void Sky::onStart() {
    m_dayZenith = zenithColor;
    m_dayHorizon = horizonColor;
    m_dayGround = groundColor;
}

void Sky::onFrame() {
    if (!followSun) return;
    RenderSettings* rs = RenderSettings::active();
    const Light* sun = rs ? rs->sunLight() : nullptr;
    if (!sun) return;
    const float k = daylight(sun->direction());
    zenithColor = lerp(nightZenithColor, m_dayZenith, k);
    horizonColor = lerp(nightHorizonColor, m_dayHorizon, k);
    groundColor = lerp(nightGroundColor, m_dayGround, k);
}

RenderSettings::RenderSettings() { InstanceList<RenderSettings>::add(this); }
RenderSettings::~RenderSettings() { InstanceList<RenderSettings>::remove(this); }

RenderSettings* RenderSettings::active() {
    auto& v = InstanceList<RenderSettings>::items();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

Sky* RenderSettings::skyComponent() const {
    if (SceneObject* o = sky.get()) return o->getComponent<Sky>();
    for (Sky* s : InstanceList<Sky>::items())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void RenderSettings::setSkyFloat(std::string_view name, float v) {
    if (Sky* s = skyComponent()) {
        s->setFloat(name, v);
        return;
    }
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
    for (Light* l : Light::all())
        if (l->type == LightType::Directional && l->object().activeInHierarchy() && !l->object().destroyed()) return l;
    return nullptr;
}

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
