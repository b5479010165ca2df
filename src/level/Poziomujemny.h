#pragma once
// The cabinet's waiting screen: a coin becomes a credit and leaves for the title screen; any
// other key asks for a coin, at most once a second.
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Poziomujemny : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Poziomujemny>& b);

    engine::ClipRef insert, wpadlo;
    engine::Ref<engine::AudioSource> audio;
    float powiedzialo = 0;
    float licznik = 0;

    void SavePlayer();
    engine::Sequence wrzucmonete();
    void onStart() override;
    void onFrame() override;
};

// Two attract films shown one after the other, in a cycle.
class filmydoujemnego : public engine::Component {
public:
    static void describe(engine::TypeBuilder<filmydoujemnego>& b);

    engine::ObjRef film1, film2;
    float aktywa = 0;
    engine::Sequence filmikator();
    void onStart() override;
    void onFrame() override;
};

// Marks a cabinet screen; it has no behaviour of its own.
class poziom : public engine::Component {};

}  // namespace game
