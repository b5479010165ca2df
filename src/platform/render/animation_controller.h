#pragma once
// A small animation controller with named float parameters. It swings the legs named in
// `legs` (children of its object) by the "Speed" parameter: 0 stands, 1 walks, 3 runs.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class AnimationController : public Component {
public:
    static void describe(TypeBuilder<AnimationController>& b);

    std::vector<std::string> legs;  // child object names, swung in alternating pairs
    std::string speedParameter = "Speed";
    float swingAngle = 25;        // degrees of leg swing at a walk; a run swings a little wider
    float stepsPerSecond = 1.6f;  // stride cycles per second at Speed 1
    // With a stride length (metres a cycle covers) the legs keep step with how fast the object
    // really moves over the ground instead: hooves neither slide nor paddle in the air. The
    // "Speed" parameter still says whether it stands, walks or runs (how wide the swing is).
    float strideLength = 0;
    // Gallop: the front legs (0, 1) swing nearly together and the hind legs (2, 3) half a cycle
    // later; otherwise diagonal pairs (a trot).
    bool gallop = false;

    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool v) { setFloat(name, v ? 1.0f : 0.0f); }
    bool getBool(std::string_view name) const { return getFloat(name) != 0; }

    void onStart() override;
    void onFrame() override;
    float phase() const { return m_phase; }

private:
    struct Leg {
        ObjRef object;
        Quat rest{1, 0, 0, 0};
    };
    std::map<std::string, float, std::less<>> m_params;
    std::vector<Leg> m_legs;
    float m_phase = 0;
    float m_amount = 0;  // eased swing amount, so stopping does not snap the legs
    Vec3 m_lastPosition{0};
    bool m_havePosition = false;
};

}  // namespace engine
