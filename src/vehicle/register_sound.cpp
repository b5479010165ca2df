// The ride's continuous sound.
#include "app/register_game.h"
#include "platform/core/registry.h"
#include "vehicle/CarAudio.h"
#include "vehicle/Kopyta.h"

namespace game {

// Binds two sound components to text names in the process-wide registry. Each string is tied to a
// member pointer, so renaming a C++ member leaves the name used by data as it was, while changing
// the string breaks whatever refers to it.
void registerVehicleSound() {
    // The style labels carry no numbers, so position alone links each one to an enumerator;
    // reordering either side means reordering the other.
    engine::Registry::global()
        .add<CarAudio>("CarAudio")
        .enumField("engineSoundStyle", &CarAudio::engineSoundStyle, {"Simple", "FourChannel"})
        .clip("lowAccelClip", &CarAudio::lowAccelClip)
        .clip("lowDecelClip", &CarAudio::lowDecelClip)
        .clip("highAccelClip", &CarAudio::highAccelClip)
        .clip("highDecelClip", &CarAudio::highDecelClip)
        .clip("szum", &CarAudio::szum)
        .clip("wolno", &CarAudio::wolno)
        .field("pitchMultiplier", &CarAudio::pitchMultiplier)
        .field("lowPitchMin", &CarAudio::lowPitchMin)
        .field("lowPitchMax", &CarAudio::lowPitchMax)
        .field("highPitchMultiplier", &CarAudio::highPitchMultiplier)
        .field("wolnoPitchMultiplier", &CarAudio::wolnoPitchMultiplier)
        .field("maxRolloffDistance", &CarAudio::maxRolloffDistance)
        .field("dopplerLevel", &CarAudio::dopplerLevel)
        .field("useDoppler", &CarAudio::useDoppler)
        .field("glosnosc", &CarAudio::glosnosc)
        .field("pelnaGlosnoscOd", &CarAudio::pelnaGlosnoscOd);
    // glosnosc appears under both types without clashing, because each binding points into its own
    // class.
    engine::Registry::global()
        .add<Kopyta>("Kopyta")
        .field("Koza", &Kopyta::Koza)
        .clip("kopyto1", &Kopyta::kopyto1)
        .clip("kopyto2", &Kopyta::kopyto2)
        .field("glosnosc", &Kopyta::glosnosc)
        .field("glosnoscStep", &Kopyta::glosnoscStep);
}

}  // namespace game
