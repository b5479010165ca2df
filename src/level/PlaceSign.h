#pragma once
// A sign over a place in the city ("TRACK1", "BICYCLES"): a label drawn over the spot in the
// overlay while it is in front of the camera, near enough to read and not behind a building,
// bigger as it comes closer.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class PlaceSign : public engine::Component {
public:
    static void describe(engine::TypeBuilder<PlaceSign>& b);

    std::string text;
    float height = 6;  // metres above the object
    float range = 70;  // metres within which it shows
    engine::Color color = engine::Color::white();

    void onOverlay(engine::Overlay& o) override;

private:
    bool hidden(const engine::Vec3& eye, const engine::Vec3& at) const;
};

}  // namespace game
