// The city's own components: the builder of streets and blocks, its street lamps, the signs over
// track starts and shops, and the roaming hint.
#include "level/CityBuilder.h"
#include "level/Latarnie.h"
#include "level/NapisToru.h"
#include "level/ZnikaPoStarcie.h"
#include "platform/core/registry.h"

namespace game {

// Called from registerLevel, and fills the same global registry. The compiler checks the member
// pointers but not the quoted names, so a misspelt name still builds.
void registerCity() {
    auto& r = engine::Registry::global();
    // Each add opens one component's chain, and the calls up to the semicolon belong to that
    // component.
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
    r.add<Latarnie>("Latarnie")
        .field("oswietlenie", &Latarnie::oswietlenie)
        .field("zmrok", &Latarnie::zmrok)
        .field("swit", &Latarnie::swit);
    // The caption is bound with text, unlike its neighbours, which use field; keep that difference
    // when editing the chain.
    r.add<NapisToru>("NapisToru")
        .text("text", &NapisToru::text)
        .field("height", &NapisToru::height)
        .field("range", &NapisToru::range)
        .field("color", &NapisToru::color);
    // Both lists may stay empty: without toru the hint never retires, and without panele it is
    // never covered.
    r.add<ZnikaPoStarcie>("ZnikaPoStarcie").field("toru", &ZnikaPoStarcie::toru).field("panele", &ZnikaPoStarcie::panele);
}

}  // namespace game
