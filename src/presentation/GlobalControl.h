#pragma once
// The one holder of values that live for the whole run (the cabinet's credits and difficulty).
// The first instance of an engine survives scene loads; later ones remove themselves.
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class GlobalControl : public engine::Component {
public:
    static void describe(engine::TypeBuilder<GlobalControl>& b);

    // The engine's holder, or null before one was created.
    static GlobalControl* instance(engine::Engine& e);
    // The same; throws MissingReference when there is none.
    static GlobalControl& require(engine::Engine& e);

    std::vector<engine::TextureRef> textures;
    engine::ObjRef Postac;
    float licznik = 0;
    float wybortrudnosci = 0;
    float menublok = 0;
    float przejechaneflofull = 0;

    // A coin inserted where no screen counts credits (during a ride) is still a credit. Without
    // a holder (the phone arrangement) there are no credits to count.
    static void addCredit(engine::Engine& e);

    void onCreate() override;
    void onFrame() override;
};

}  // namespace game
