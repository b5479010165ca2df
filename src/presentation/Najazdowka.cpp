#include "presentation/Najazdowka.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void Najazdowka::onStart() {
    kaamera->setActive(false);  // the ride is not live during the fly-in
    startSequence("waitsec", waitsec());
    if (intro) intro->setActive(true);
}

engine::Sequence Najazdowka::waitsec() {
    co_await engine::waitSeconds(1);
    if (intro) intro->setActive(false);
    dzialacz = 1;
}

void Najazdowka::onFixedStep() {
    if (dzialacz > 0) object().setPosition(engine::lerp(object().position(), gracz->position(), smooth * time().stepLength()));
    if (trigerKamery->activeSelf() && trigerKamery2->activeSelf() && trigerKamery3->activeSelf()) return;
    // Repeated every step from here on, so the chase camera stays live for the rest of the level.
    kaamera->setActive(true);
    kaamera2->setActive(false);
}

void Najazdowka::describe(engine::TypeBuilder<Najazdowka>& b) {
    b.field("smooth", &Najazdowka::smooth)
        .field("gracz", &Najazdowka::gracz)
        .field("kaamera", &Najazdowka::kaamera)
        .field("kaamera2", &Najazdowka::kaamera2)
        .field("trigerKamery", &Najazdowka::trigerKamery)
        .field("trigerKamery2", &Najazdowka::trigerKamery2)
        .field("trigerKamery3", &Najazdowka::trigerKamery3)
        .field("intro", &Najazdowka::intro)
        .field("dzialacz", &Najazdowka::dzialacz)
        .sequence("waitsec", &Najazdowka::waitsec);
}

}  // namespace game
