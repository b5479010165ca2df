#pragma once
// The on-screen control panel: its handlers are bound to the throttle, brake, arrow and boost
// buttons; it lays the panel out for the control type and spends energy drinks on boosts.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class CarController;
class CarUserControl;

class OblusgaGazu : public engine::Component {
public:
    static void describe(engine::TypeBuilder<OblusgaGazu>& b);

    static constexpr double kBindDelay = 1.0;  // the vehicle is placed by the level start first

    engine::ObjRef player;
    engine::Ref<CarController> _CarController;
    engine::Ref<CarUserControl> _CarUserControl;
    int TypSterowania = 0;
    engine::ObjRef StrzalkaLewa, StrzalkaPrawa;
    engine::ObjRef Hamulec1, Hamulec2;
    engine::ObjRef BoostButton;
    int LiczbaBoostow = 0;
    engine::ObjRef BoostText;
    engine::Ref<engine::Text> IloscPuszek;

    void onStart() override;

    void Gaz();
    void Koniecaz();
    void Hamulec();
    void KoniecHamulec();
    void Lewo();
    void KoniecLewo();
    void Prawo();
    void KoniecPrawo();
    void Boost();

    engine::Sequence Przydzielacz();

private:
    void showCount();
    // Hands what is held right now to the bound vehicle.
    void applyHeld();

    // What the panel's buttons hold, kept from the first frame: a pedal pressed during the
    // level start (before the vehicle is bound) takes effect the moment it is bound.
    bool m_gazHeld = false, m_hamulecHeld = false, m_lewoHeld = false, m_prawoHeld = false;
};

}  // namespace game
