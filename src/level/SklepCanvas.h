#pragma once
// The roadside shop's yes/no panel. Tak only stores the choice; the yes button's wiring reloads
// the level (vehicle shops) or buys a can (the drink shop).
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class SklepCanvas : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SklepCanvas>& b);

    int RodzajSklepu = 0;
    engine::ObjRef ShopCanvas;

    void onEnable() override;
    void Tak();
    void Nie();
};

}  // namespace game
