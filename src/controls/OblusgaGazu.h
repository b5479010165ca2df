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
};

}  // namespace game
