/*
 * Builds a card's objects from the root down and returns references to the parts its owner needs
 * later. The owner fills in the texts by index through setCardLine(), since they are created
 * without any, and ends with destroyServiceCard(), which also empties the struct so that it tests
 * false.
 */
#include "platform/services/service_card.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace engine {

namespace {

SceneObject* element(Engine& e, const std::string& name, SceneObject* parent, UiAnchor anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = e.createObject(name);
    if (parent) o->setParent(parent, false);
    auto* r = o->addComponent<UiRect>();
    r->anchor = anchor;
    r->position = pos;
    r->size = size;
    return o;
}

Text* label(SceneObject& o, float fontSize, bool bold) {
    auto* t = o.addComponent<Text>();
    t->fontSize = fontSize;
    t->bold = bold;
    t->outlineWidth = 2;
    t->alignment = TextAlign::MiddleCenter;
    return t;
}

}  // namespace

ServiceCard buildServiceCard(Engine& e, const std::string& name, Component& owner, std::function<void(Component&)> onPress, int lineCount,
                             const Color& cardColor) {
    ServiceCard c;
    SceneObject* root = element(e, name, nullptr, UiAnchor::Stretch, {0, 0}, {0, 0});
    auto* shade = root->addComponent<Image>();
    shade->setColor({0, 0, 0, 0.78f});
    shade->raycastTarget = true;
    c.root = root;

    const float rowH = 52;
    // The height grows with the rows: 3 lines give 150 + 156 + 110 = 416. Zero lines are sized as
    // one, giving 312.
    const float cardH = 150 + rowH * static_cast<float>(std::max(lineCount, 1)) + 110;
    SceneObject* card = element(e, name + "Card", root, UiAnchor::Center, {0, 0}, {860, cardH});
    auto* bg = card->addComponent<Panel>();
    bg->setColor(cardColor);
    bg->cornerRadius = 28;

    SceneObject* title = element(e, name + "Title", card, UiAnchor::Top, {0, 70}, {800, 80});
    // The title takes index 0, so text line i of the loop below ends up at index i + 1.
    c.lines.push_back(Ref<Text>(label(*title, 52, true)));
    for (int i = 0; i < lineCount; ++i) {
        SceneObject* line =
            element(e, name + "Line" + std::to_string(i + 1), card, UiAnchor::Top, {0, 140 + rowH * static_cast<float>(i)}, {780, rowH});
        c.lines.push_back(Ref<Text>(label(*line, 32, false)));
    }

    SceneObject* btn = element(e, name + "Close", card, UiAnchor::Bottom, {0, -70}, {320, 96});
    auto* img = btn->addComponent<Image>();
    img->setColor({0.98f, 0.72f, 0.1f, 1});
    img->cornerRadius = 48;
    auto* b = btn->addComponent<Button>();
    b->keys = {"escape"};
    b->onPress.add(EventList::Binding{&owner, std::move(onPress), name + "/close"});
    c.button = btn;
    SceneObject* bl = element(e, name + "CloseLabel", btn, UiAnchor::Stretch, {0, 0}, {0, 0});
    c.buttonLabel = Ref<Text>(label(*bl, 38, true));
    return c;
}

void destroyServiceCard(ServiceCard& c) {
    if (c.root) c.root->destroy();
    // Clears the references along with the objects, so a second call finds no root and does
    // nothing harmful.
    c = ServiceCard{};
}

void setCardLine(ServiceCard& c, size_t index, const std::string& text) {
    // An index past the last line, or a text that no longer exists because its scene is gone, is
    // ignored, so callers may pass more lines than the card has.
    if (index < c.lines.size() && c.lines[index]) c.lines[index]->setText(text);
}

}  // namespace engine
