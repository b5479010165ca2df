#pragma once
// The drive model of the rider's vehicle (bicycle, go-kart, goat) and its ride feedback: speed
// label, one-shot ride sounds, goat animation, the boost and the calorie total it carries.
#include <cfloat>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class WheelCollider;
class WheelSkidEffect;
class RigidBody;
class Text;
class AudioSource;
class AnimationController;
}  // namespace engine

namespace game {

enum class CarDriveType { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class SpeedType { MPH = 0, KPH = 1 };

class CarController : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CarController>& b);

    static constexpr int NoOfGears = 5;
    static constexpr float kMph = 2.23693629f;  // m/s to miles per hour
    static constexpr float kKph = 3.6f;         // m/s to kilometres per hour
    static constexpr float kParkSlope = 4.0f;   // degrees of climb from which the held brake parks

    // Tunables (scene data).
    CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
    std::vector<engine::Ref<engine::WheelCollider>> m_WheelColliders = std::vector<engine::Ref<engine::WheelCollider>>(5);
    std::vector<engine::ObjRef> m_WheelMeshes = std::vector<engine::ObjRef>(5);
    std::vector<engine::Ref<engine::WheelSkidEffect>> m_WheelEffects = std::vector<engine::Ref<engine::WheelSkidEffect>>(4);
    engine::Vec3 m_CentreOfMassOffset{0};
    float m_SteerHelper = 0;
    float m_TractionControl = 0;
    float m_FullTorqueOverAllWheels = 0;
    float m_ReverseTorque = 0;
    float m_BrakeTorque = 0;
    float m_Downforce = 100;
    SpeedType m_SpeedType = SpeedType::MPH;
    float m_Topspeed = 200;
    float m_ReverseTopspeed = -20;
    float m_RevRangeBoundary = 1;
    float m_SlipLimit = 0;
    float kilometry = 0;
    float smoothTime = 0.8f;
    float przyspieszkierownicy = 1.7f;
    float oslabieniekierownicy = 0;
    float przyspieszenie1ster = 0;
    float przyspieszenie2 = 0.5f;
    float masay = 0, masaz = 0;
    float posit0 = 0, posit1 = 0, posit2 = 0;
    engine::ObjRef kaaamera;

    // Run-time state.
    float m_MaximumSteerAngle = 0;
    float m_SteerAngle = 0;
    float predkosckierownicy = 0;
    float predkosckierownicyV = 0;
    float TouchSteering = 0;
    bool Lewo = false, Prawo = false;
    int TypSterowania = 0;
    bool Gazwcisniety = false;
    bool boost = false;
    float power = 0;
    float m_CurrentTorque = 0;
    float m_MaxHandbrakeTorque = FLT_MAX;
    int m_GearNum = 0;
    float m_GearFactor = 0;
    float Revs = 0;
    float Predkosc = 0;
    float AccelInput = 0;
    float BrakeInput = 0;
    float m_OldRotation = 0;
    float m_CurrentSpedo = 0;
    float masax = 0;
    float latanie = 0;
    float lecimy = 0;
    engine::Quat rotationa{1, 0, 0, 0};
    float posit3 = 0, posit4 = 0;

    // Ride feedback.
    engine::Ref<engine::Text> PredkoscText;
    std::string predkosc;
    // The speed label changes with the whole number only; it is formatted again when that does.
    float m_speedLabelShown = 0;
    bool m_speedLabelValid = false;
    std::string m_speedLabel;
    engine::ObjRef Koza;
    engine::Ref<engine::AnimationController> goat;
    engine::Ref<engine::AudioSource> audio, audio1;
    engine::ClipRef hamowanie, amortyzatory, ihaha;
    float hasPlayed = 0, hasPlayed1 = 0, latawkaMoja = 0;
    float wheel5Compression = 0;  // of the last step, for the knock's speed
    engine::ObjRef bonusskok;
    engine::ObjRef BoostMgla;
    float kalorie = 0;

    engine::Ref<engine::RigidBody> m_Rigidbody;

    // Read-only values for the other parts.
    float CurrentSpeed() const;  // mph
    float MaxSpeed() const { return m_Topspeed; }
    float MinSpeed() const { return m_ReverseTopspeed; }
    float CurrentSteerAngle() const { return m_SteerAngle; }

    void Move(float steering, float accel, float footbrake, float handbrake);
    void Gaz() { Gazwcisniety = true; }
    void Koniecaz() { Gazwcisniety = false; }
    void SavePlayer();

    // Timed sequences. Boost acts on this vehicle whoever runs it.
    engine::Sequence Boost();
    engine::Sequence waitsec3();
    engine::Sequence waitsec4();
    engine::Sequence waitsec5();

    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;  // the attitude hold; Move comes from the rider input

    // The critically damped steering smoothing with the shared rate state.
    static float smooth(float current, float target, float& rate, float smoothTime, float dt);
    // Moves an angle toward a target along the shorter way by at most maxDelta.
    static float stepAngle(float current, float target, float maxDelta);
    static float maxSteerAngleFor(float displayedSpeed);

private:
    engine::WheelCollider& wheel(int i) const;
    static bool hasContact(const engine::WheelCollider& w);
    bool live() const;
    void throttleFactor();
    void displayedSpeed();
    void lean();
    void wheelVisuals();
    void steering();
    void alignAndTrackAir();
    void driveAndBrakes(float b);
    void speedCap();
    void gearsAndRevs();
    void downforce();
    void wheelSpinEffects();
    void tractionControl();
    void attitudeHold();
    // Feedback steps of the scene start and the frame.
    void startFeedbackEarly();
    void startFeedbackMid();
    void goatAnimation();
    void speedLabel();
    void boostKeyAndTakeOff();
    void shockAbsorber();
    static engine::Sequence runBoost(engine::Ref<CarController> car);
};

}  // namespace game
