#pragma once
// Puts a fallen, stuck or lost rider back on the road: rights an overturned, motionless vehicle
// in place, and resets it to the reset point after a wait announced by an overlay image.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class RigidBody;
}

namespace game {

class CarSelfRighting : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CarSelfRighting>& b);

    static constexpr double kResetWait = 4;      // seconds the overlay stays before the move
    static constexpr double kZoneResetWait = 8;  // the same for a restart zone
    static constexpr float kSlowSpeed = 7;       // displayed speed that counts as standing
    static constexpr float kArrowSpeed = 19;     // displayed speed too slow while the arrow shows
    static constexpr float kPadResetSpeed = 3;   // rigid-body speed below which the pad resets
    // The slow and arrow counters count in frames of a 60 Hz screen: each running frame adds its
    // game time times 60, so the delays are the same game time at any frame rate and stand still
    // while the game is frozen (pause, won level, open shop).
    static constexpr float kCountRate = 60;
    static constexpr int kSlowFrames = 250, kSlowFramesCity = 400;
    static constexpr int kArrowFrames = 120, kArrowFramesCity = 400;
    // The reset button's key with no resets left: how long the HUD says so.
    static constexpr double kNoResetsShown = 2;
    static constexpr const char* kResetKey = "r";

    float m_WaitTime = 3;
    float m_VelocityThreshold = 1;
    float m_LastOkTime = 0;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::ObjRef odnośnik;
    engine::ObjRef amage;
    // The end panels (optional): once the ride is over no reset starts, and none shows through them.
    engine::ObjRef gameOver, youWin;
    engine::ObjRef arrow;
    engine::ObjRef ResetButton;
    int iloscresetu = 0;
    engine::ObjRef player;
    float szybkosc = 0;
    float odliczanka = 0;
    float odliczanka2 = 0;
    bool m_showing = false;
    engine::ObjRef kaaacmera;
    bool blokadaright = false;
    bool Miasto = false;
    // Game time until which the HUD says no resets are left.
    double m_noResetsUntil = -1;

    void onStart() override;
    void onFrame() override;
    void onOverlay(engine::Overlay&) override;

    void Resetuj();
    void ResetujUp();
    void RightCar();
    void RightCarPos();

    engine::Sequence waitFunction();
    engine::Sequence waitFunction2();
    engine::Sequence waitFunction3();
    engine::Sequence waitFunction4();

private:
    float rigidBodySpeed() const;
    bool rideOver() const;
    static bool exceeds(float count, int frames);
    void placeAtRest(const engine::Vec3& pos, const engine::Quat& rot);
    engine::Sequence resetAfter(double seconds);
};

}  // namespace game
