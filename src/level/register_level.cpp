#include "level/register_level.h"

#include "level/BlokadaBramy.h"
#include "level/Checkpoint.h"
#include "level/CityBuilder.h"
#include "level/EnergyCanPicker.h"
#include "level/HideOnTrackStart.h"
#include "level/PlaceSign.h"
#include "level/Poziomujemny.h"
#include "level/ProgressRadialBehaviour.h"
#include "level/Przejechanadrogacheck.h"
#include "level/ResetPointFollower.h"
#include "level/RideEffects.h"
#include "level/Sklep.h"
#include "level/SklepCanvas.h"
#include "level/Starter.h"
#include "level/StreetLamps.h"
#include "level/Strzalka.h"
#include "level/Strzalkaui.h"
#include "level/Timer.h"
#include "level/WaypointProgressTracker.h"
#include "level/YourStats.h"
#include "level/strzalaino.h"
#include "platform/core/registry.h"

namespace game {

void registerLevel() {
    auto& r = engine::Registry::global();
    // What only the level scenes' own content uses.
    r.add<ResetPointFollower>("ResetPointFollower");

    // The city: the builder of streets and blocks, its street lamps, the signs over track starts
    // and shops, and the roaming hint.
    r.add<CityBuilder>("CityBuilder");
    r.add<StreetLamps>("StreetLamps");
    r.add<PlaceSign>("PlaceSign");
    r.add<HideOnTrackStart>("HideOnTrackStart");

    r.add<Timer>("Timer");
    r.add<Starter>("Starter");
    r.add<BlokadaBramy>("BlokadaBramy");
    r.add<Checkpoint>("Checkpoint");
    r.add<Przejechanadrogacheck>("Przejechanadrogacheck");
    r.add<EnergyCanPicker>("EnergyCanPicker");
    r.add<Sklep>("Sklep");
    r.add<SklepCanvas>("SklepCanvas");
    r.add<WaypointProgressTracker>("WaypointProgressTracker");
    r.add<ProgressRadialBehaviour>("ProgressRadialBehaviour");
    r.add<YourStats>("YourStats");
    r.add<strzalaino>("strzalaino");
    r.add<Strzalka>("Strzalka");
    r.add<Strzalkaui>("Strzalkaui");
    r.add<RideEffects>("RideEffects");

    // The coin-operated cabinet's waiting screen and its attract films.
    r.add<Poziomujemny>("Poziomujemny");
    r.add<filmydoujemnego>("filmydoujemnego");
    r.add<poziom>("poziom");
}

}  // namespace game
