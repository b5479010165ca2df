#pragma once
// The cabinet's title screen: coins add credits, start spends one and runs the instructions,
// the stick chooses the difficulty, and attract films run while nobody plays.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class StartMenu : public engine::Component {
public:
    static void describe(engine::TypeBuilder<StartMenu>& b);

    engine::ObjRef start, press, wait, film1, film2, filmy, instrukcjatlo;
    engine::ObjRef kierownica, hamulec, pedaly, przycisk, czasomierz, przerzutki;
    engine::Ref<engine::Image> easyButton, normalButton;
    engine::Ref<engine::Text> creditsText;
    engine::ClipRef monety, insert, wybor;
    engine::Ref<engine::AudioSource> audio;

    float licznik = 0;
    float wybortrudnosci = 0;
    float przejechaneflofull = 0;
    float menublok = 0;
    float wrzucone = -1;
    float mute = 0;
    float zagralo = 0;
    std::string credits;

    void StartLevel();
    void SavePlayer();
    engine::Sequence waitfilmc();
    engine::Sequence instrukcja();

    void onStart() override;
    void onFrame() override;
};

}  // namespace game
