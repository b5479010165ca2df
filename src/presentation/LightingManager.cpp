/*
 * onStart picks a sun, then every frame advances the clock, colours the scene from the preset,
 * moves the exposure and switches the headlight. The clock is the input to all of these, so it is
 * advanced and wrapped first. Without a preset the whole cycle stands still, headlight and
 * exposure included.
 */
#include "presentation/LightingManager.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/render_settings.h"

namespace game {

using engine::Color;

namespace {
Color toColor(const engine::Gradient::Rgba& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void LightingManager::onCreate() { currentExposure = 1.8f; }

void LightingManager::onStart() {
    // Without a chosen sun take the scene's designated one, else the first directional light.
    if (DirectionalLight) return;
    if (auto* rs = engine::RenderSettings::active(engine()))
        if (engine::Light* sun = rs->sunLight()) {
            DirectionalLight = sun;
            return;
        }
    // Reached only when the render settings name no sun; lights already removed are passed over.
    for (engine::Light* l : engine::Light::all(engine()))
        if (l->type == engine::LightType::Directional && !l->removed()) {
            DirectionalLight = l;
            return;
        }
}

void LightingManager::onFrame() {
    if (!Preset) return;
    const float dt = time().deltaTime;
    TimeOfDay += dt * 0.08f;
    // At 0.08 game hours per second a full day lasts 300 seconds. Wrapping at 24 keeps the day
    // fraction below 1.
    TimeOfDay = std::fmod(TimeOfDay, 24.0f);
    UpdateLighting(TimeOfDay / 24.0f);

    // Exposure rises until noon and falls after it, by 0.02 per second. The limits are tested
    // before the step, so it can pass 3 or 0.2 by one step.
    const float e = currentExposure;
    if (e <= 3 && 0 <= TimeOfDay && TimeOfDay <= 12) currentExposure = e + dt * 0.02f;
    if (e >= 0.2f && 12 < TimeOfDay && TimeOfDay <= 24) currentExposure = e - dt * 0.02f;

    if ((TimeOfDay <= 6 || TimeOfDay >= 20) && !carfound) {
        // Looked up once per night: a vehicle brought in later that night stays dark.
        Carlight = findWithTag("CarLight");
        lightCar = Carlight ? Carlight->getComponent<engine::Light>() : nullptr;
        if (lightCar) lightCar->setEnabled(true);
        carfound = true;
    }
    // The exact complement of the night test. Clearing carfound here is what allows a new lookup
    // the next night.
    if (6 < TimeOfDay && TimeOfDay < 20) {
        if (Carlight && lightCar) lightCar->setEnabled(false);
        carfound = false;
    }
    if (auto* rs = engine::RenderSettings::active(engine())) rs->setSkyFloat("_Exposure", currentExposure);
}

void LightingManager::UpdateLighting(float p) {
    engine::RenderSettings* rs = engine::RenderSettings::active(engine());
    if (rs) {
        rs->ambientColor = toColor(Preset->AmbientColor.evaluate(p));
        rs->fogColor = toColor(Preset->FogColor.evaluate(p));
    }
    if (DirectionalLight) {
        DirectionalLight->color = toColor(Preset->DirectionalColor.evaluate(p));
        // The pitch follows the clock: -90 degrees at midnight, 0 at 6 hours, 90 at noon and 180
        // at 18 hours.
        DirectionalLight->object().setLocalEulerAngles({p * 360.0f - 90.0f, 170.0f, 0.0f});
    }
}

void LightingPreset::describe(engine::TypeBuilder<LightingPreset>& b) {
    b.field("AmbientColor", &LightingPreset::AmbientColor)
        .field("DirectionalColor", &LightingPreset::DirectionalColor)
        .field("FogColor", &LightingPreset::FogColor);
}

void LightingManager::describe(engine::TypeBuilder<LightingManager>& b) {
    b.field("DirectionalLight", &LightingManager::DirectionalLight)
        .field("Preset", &LightingManager::Preset)
        .field("TimeOfDay", &LightingManager::TimeOfDay);
}

}  // namespace game
