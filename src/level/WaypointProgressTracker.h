#pragma once
// Measures how far along the level's route the rider has come and keeps a look-ahead target
// moving in front of the rider. The distance checks, the gauge and the HUD read `postep`.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/route/route.h"
#include "platform/ui/text.h"

namespace game {

enum class ProgressStyle { SmoothAlongRoute = 0, PointToPoint = 1 };

class WaypointProgressTracker : public engine::Component {
public:
    static void describe(engine::TypeBuilder<WaypointProgressTracker>& b);

    engine::Ref<engine::Route> circuit;
    float lookAheadForTargetOffset = 5;
    float lookAheadForTargetFactor = 0.1f;
    float lookAheadForSpeedOffset = 10;
    float lookAheadForSpeedFactor = 0.2f;
    ProgressStyle progressStyle = ProgressStyle::SmoothAlongRoute;
    float pointToPointThreshold = 4;
    engine::RoutePoint progressPoint;
    engine::ObjRef target;
    float progressDistance = 0;
    int progressNum = 0;
    engine::Vec3 lastPosition{0};
    float speed = 0;
    float postep = 0;
    float dzielnikprogres = 1140;
    std::string postepinfo;
    engine::Ref<engine::Text> TimerowyText;
    bool Miasto = false;

    void onStart() override;
    void onFrame() override;

private:
    void smoothStep(const engine::Vec3& pos);
    // postepinfo shows a tenth of a kilometre: it is formatted again only when that changes.
    double m_infoTenths = 0;
    bool m_infoValid = false;
    std::string m_info;
    void pointToPointStep(const engine::Vec3& pos);
};

}  // namespace game
