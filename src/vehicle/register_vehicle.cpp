#include "app/register_game.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/physics/skid_effect.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animation_controller.h"
#include "platform/ui/text.h"
#include "vehicle/CameraMoja.h"
#include "vehicle/CarController.h"
#include "vehicle/CalorieCounter.h"
#include "vehicle/RiderFigure.h"

namespace game {

void registerVehicle() {
    auto& r = engine::Registry::global();
    using C = CarController;
    r.add<C>("CarController")
        .enumField("m_CarDriveType", &C::m_CarDriveType, {"FrontWheelDrive", "RearWheelDrive", "FourWheelDrive"})
        .field("m_WheelColliders", &C::m_WheelColliders)
        .field("m_WheelMeshes", &C::m_WheelMeshes)
        .field("m_WheelEffects", &C::m_WheelEffects)
        .field("m_CentreOfMassOffset", &C::m_CentreOfMassOffset)
        .field("m_SteerHelper", &C::m_SteerHelper)
        .field("m_TractionControl", &C::m_TractionControl)
        .field("m_FullTorqueOverAllWheels", &C::m_FullTorqueOverAllWheels)
        .field("m_ReverseTorque", &C::m_ReverseTorque)
        .field("m_MaxHandbrakeTorque", &C::m_MaxHandbrakeTorque)
        .field("m_Downforce", &C::m_Downforce)
        .enumField("m_SpeedType", &C::m_SpeedType, {"MPH", "KPH"})
        .field("m_Topspeed", &C::m_Topspeed)
        .field("m_ReverseTopspeed", &C::m_ReverseTopspeed)
        .field("m_RevRangeBoundary", &C::m_RevRangeBoundary)
        .field("m_SlipLimit", &C::m_SlipLimit)
        .field("m_BrakeTorque", &C::m_BrakeTorque)
        .field("kilometry", &C::kilometry)
        .field("smoothTime", &C::smoothTime)
        .field("przyspieszkierownicy", &C::przyspieszkierownicy)
        .field("oslabieniekierownicy", &C::oslabieniekierownicy)
        .field("przyspieszenie1ster", &C::przyspieszenie1ster)
        .field("przyspieszenie2", &C::przyspieszenie2)
        .field("masay", &C::masay)
        .field("masaz", &C::masaz)
        .field("posit0", &C::posit0)
        .field("posit1", &C::posit1)
        .field("posit2", &C::posit2)
        .field("kaaamera", &C::kaaamera)
        .field("m_MaximumSteerAngle", &C::m_MaximumSteerAngle)
        .field("PredkoscText", &C::PredkoscText)
        .field("Koza", &C::Koza)
        .clip("hamowanie", &C::hamowanie)
        .clip("amortyzatory", &C::amortyzatory)
        .clip("ihaha", &C::ihaha)
        .field("bonusskok", &C::bonusskok)
        .field("BoostMgla", &C::BoostMgla)
        .handler("Gaz", &C::Gaz)
        .handler("Koniecaz", &C::Koniecaz)
        .handler("SavePlayer", &C::SavePlayer)
        .sequence("Boost", &C::Boost)
        .sequence("waitsec3", &C::waitsec3)
        .sequence("waitsec4", &C::waitsec4)
        .sequence("waitsec5", &C::waitsec5);

    r.add<CalorieCounter>("CalorieCounter")
        .field("wydajnosc", &CalorieCounter::wydajnosc)
        .field("mocMaks", &CalorieCounter::mocMaks)
        .field("kcalNaMinute", &CalorieCounter::kcalNaMinute)
        .field("progRuchu", &CalorieCounter::progRuchu)
        .field("car", &CalorieCounter::car);

    r.add<RiderFigure>("RiderFigure").field("wzrost", &RiderFigure::wzrost).field("siedzi", &RiderFigure::siedzi);

    r.add<CameraMoja>("CameraMoja").field("sooth", &CameraMoja::sooth);
}

}  // namespace game
