#pragma once
// The garage's turntable: turns its object about the vertical at `predkosc` degrees a second of
// game time, so the vehicle on show is seen from every side.
#include "platform/core/component.h"

namespace game {

class Obrotnica : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Obrotnica>& b);

    float predkosc = 12;
    void onFrame() override;
};

}  // namespace game
