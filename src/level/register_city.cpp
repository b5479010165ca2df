// The city's own components: the builder of streets and blocks, its street lamps, the signs over
// track starts and shops, and the roaming hint.
#include "level/CityBuilder.h"
#include "level/StreetLamps.h"
#include "level/PlaceSign.h"
#include "level/HideOnTrackStart.h"
#include "platform/core/registry.h"

namespace game {

// Adds each component to the global registry under a name and pairs field names with member
// pointers, so scene data can set them by name. The call to add returns a builder, which is why
// the fields chain onto it. The strings stand apart from the members: renaming a member leaves its
// field name as it was, and a member left out here has no name to be set by.
void registerCity() {
    auto& r = engine::Registry::global();
    r.add<CityBuilder>("CityBuilder")
        .field("blocksX", &CityBuilder::blocksX)
        .field("blocksZ", &CityBuilder::blocksZ)
        .field("blockSize", &CityBuilder::blockSize)
        .field("streetWidth", &CityBuilder::streetWidth)
        .field("pavementWidth", &CityBuilder::pavementWidth)
        .field("pavementHeight", &CityBuilder::pavementHeight)
        .field("seed", &CityBuilder::seed)
        .field("parks", &CityBuilder::parks)
        .field("square", &CityBuilder::square)
        .field("alleys", &CityBuilder::alleys)
        .field("alleyWidth", &CityBuilder::alleyWidth)
        .field("minHeight", &CityBuilder::minHeight)
        .field("maxHeight", &CityBuilder::maxHeight)
        .field("buildingColours", &CityBuilder::buildingColours)
        .field("lightSpacing", &CityBuilder::lightSpacing)
        .field("groundMargin", &CityBuilder::groundMargin);
    r.add<StreetLamps>("StreetLamps")
        .field("oswietlenie", &StreetLamps::oswietlenie)
        .field("zmrok", &StreetLamps::zmrok)
        .field("swit", &StreetLamps::swit);
    // The sign's wording is bound through text() rather than field(), unlike its height, range and
    // colour.
    r.add<PlaceSign>("PlaceSign")
        .text("text", &PlaceSign::text)
        .field("height", &PlaceSign::height)
        .field("range", &PlaceSign::range)
        .field("color", &PlaceSign::color);
    r.add<HideOnTrackStart>("HideOnTrackStart").field("toru", &HideOnTrackStart::toru).field("panele", &HideOnTrackStart::panele);
}

}  // namespace game
