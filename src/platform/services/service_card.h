#pragma once
// The full-screen cards of the local ads and profile clients, built from canvas elements in the
// active scene: a dark layer that catches every touch (so nothing under the card is pressed), a
// rounded card, a title, lines of text and one big button. Made in the active scene so it draws
// over that scene's canvas; it dies with the scene, and its owner rebuilds it when needed.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Engine;
class Component;
class Text;

struct ServiceCard {
    ObjRef root;
    ObjRef button;
    std::vector<Ref<Text>> lines;  // title first
    Ref<Text> buttonLabel;
    explicit operator bool() const { return static_cast<bool>(root); }
};

// `lineCount` text lines under the title; the button calls `onPress` on `owner`.
ServiceCard buildServiceCard(Engine& e, const std::string& name, Component& owner, std::function<void(Component&)> onPress, int lineCount,
                             const Color& cardColor);
void destroyServiceCard(ServiceCard& c);
void setCardLine(ServiceCard& c, size_t index, const std::string& text);

}  // namespace engine
