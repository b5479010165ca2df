#pragma once
// Scene-wide lighting: ambient colour, fog, the designated sun and the sky. One per scene; the
// active one is the last enabled one created. The sky's brightness follows its float property
// "_Exposure" (the day/night cycle ramps it).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Light;
class RenderLists;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The sky dome: a gradient from the ground to the zenith with a sun glow.
class Sky : public Component {
public:
    static void describe(TypeBuilder<Sky>& b);

    Sky();
    ~Sky() override;
    Color zenithColor{0.28f, 0.55f, 0.95f, 1};
    Color horizonColor{0.78f, 0.88f, 0.98f, 1};
    Color groundColor{0.55f, 0.6f, 0.62f, 1};
    float sunSize = 0.04f;
    float exposure = 1.3f;  // the "_Exposure" property
    // How much of the painted cloud deck shows, 0 (a clear sky, no texture fetch) to 1. The
    // clouds take the horizon's colour, so with followSun they darken with the night.
    float cloudCover = 0.0f;
    // With followSun the colours above are the daytime sky; each frame the drawn ones fade to the
    // night colours as the sun (RenderSettings' sun) sinks below the horizon, so a scene whose sun
    // goes round gets a dark sky at night.
    bool followSun = false;
    Color nightZenithColor{0.02f, 0.03f, 0.08f, 1};
    Color nightHorizonColor{0.07f, 0.09f, 0.16f, 1};
    Color nightGroundColor{0.03f, 0.04f, 0.05f, 1};

    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name, float fallback = 0) const;
    // The sky that engine draws: its render settings' own, else its first enabled Sky.
    static Sky* active(Engine& e);
    // 1 with the sun well above the horizon, 0 well below it (the sun's forward axis pointing
    // up); a smooth twilight between.
    static float daylight(const Vec3& sunDirection);

    void onStart() override;
    void onFrame() override;
    void onAttached() override;

private:
    RenderLists* m_lists = nullptr;
    std::map<std::string, float, std::less<>> m_floats;
    Color m_dayZenith, m_dayHorizon, m_dayGround;
};

class RenderSettings : public Component {
public:
    static void describe(TypeBuilder<RenderSettings>& b);

    RenderSettings();
    ~RenderSettings() override;

    Color ambientColor{0.45f, 0.48f, 0.55f, 1};
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 60;
    float fogEnd = 350;
    float fogDensity = 0.01f;
    ObjRef sun;  // object with the sun's Light; empty: the first directional light
    ObjRef sky;  // object with the Sky; empty: the first active Sky, or a default sky
    float shadowDistance = 60;

    // The last enabled RenderSettings of that engine, or null.
    static RenderSettings* active(Engine& e);
    void onAttached() override;
    // The sky material's float properties ("_Exposure").
    void setSkyFloat(std::string_view name, float v);
    float getSkyFloat(std::string_view name, float fallback = 0) const;
    Sky* skyComponent() const;
    Light* sunLight() const;
    // Without a Sky component the exposure is kept here.
    float defaultSkyExposure() const { return m_exposure; }

private:
    RenderLists* m_lists = nullptr;
    float m_exposure = 1.3f;
    std::map<std::string, float, std::less<>> m_skyFloats;
};

}  // namespace engine
