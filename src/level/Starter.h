#pragma once
// The level start: activates the chosen vehicle, in the city first moves the vehicles and the
// fly-in rig to the start point chosen at a shop, and shows the start hint until the rider moves.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/physics/rigid_body.h"

namespace game {

class Starter : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Starter>& b);

    static constexpr const char* kCitySceneName = "Kasmo rowerPoziom5";

    engine::ObjRef starterek;
    // The end panels (optional): the start hint never shows through them.
    engine::ObjRef gameOver, youWin;
    engine::ObjRef starterek1;
    engine::ObjRef kamerka;
    engine::ObjRef gogo;
    engine::ObjRef Pojazd;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    float wlacznik = 0;
    engine::ObjRef Pojazd1;
    engine::ObjRef Pojazd2;
    engine::ObjRef Pojazd3;
    int NumerPojazdu = 0;
    engine::ObjRef Najazdowka;
    engine::ObjRef PozycjaNajazdowkiStart;
    engine::ObjRef PozycjaNajazdowkiGokart;
    engine::ObjRef PozycjaNajazdowkiRower;
    engine::ObjRef GlownyStarter;
    engine::ObjRef SklepGokardStarter;
    engine::ObjRef SklepRowerStarter;
    int NumerStartera = 0;

    void onStart() override;
    void onFrame() override;

private:
    void placeAtStartPoint();
};

}  // namespace game
