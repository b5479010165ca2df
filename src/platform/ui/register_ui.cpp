/*
 * Registers the canvas components under their names, tying each field name to a member pointer,
 * and then adds the built-in texture names to the asset catalog. Image and Text name registerUi as
 * a friend, so the pointers to their private members have to be formed inside it. Renaming a C++
 * member leaves the registered name as it is, because the two are written separately.
 */
#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/register_platform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {

const std::vector<std::string> kAlignNames{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// Gives Image and Panel the same fields. The colour and fill pointers come in as arguments because
// this helper is not a friend of Image and cannot name them. The casts turn a pointer to an Image
// member into one of T, which template deduction would not do by itself; for T = Image they change
// nothing. Both name lists follow the order of their enumerators.
template <class T>
void imageFields(TypeBuilder<T>& b, Color Image::*color, float Image::*fill) {
    b.field("texture", static_cast<TextureRef T::*>(&Image::texture))
        .field("color", static_cast<Color T::*>(color))
        .field("fillAmount", static_cast<float T::*>(fill))
        .enumField("fillMethod", static_cast<FillMethod T::*>(&Image::fillMethod), {"None", "Horizontal", "Vertical", "Radial360"})
        .enumField("fillOrigin", static_cast<FillOrigin T::*>(&Image::fillOrigin), {"Bottom", "Right", "Top", "Left"})
        .field("clockwise", static_cast<bool T::*>(&Image::clockwise))
        .field("cornerRadius", static_cast<float T::*>(&Image::cornerRadius))
        .field("raycastTarget", static_cast<bool T::*>(&Image::raycastTarget));
}

}  // namespace

void registerUi() {
    auto& r = Registry::global();
    r.add<UiRect>("UiRect")
        .enumField("anchor", &UiRect::anchor,
                   {"Custom", "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight",
                    "StretchTop", "StretchMiddle", "StretchBottom", "StretchLeft", "StretchCenter", "StretchRight", "Stretch"})
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
    r.add<Text>("Text")
        .text("text", &Text::m_text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::m_color)
        .enumField("alignment", &Text::alignment, kAlignNames)
        .field("bold", &Text::bold)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth);
    auto img = r.add<Image>("Image");
    imageFields(img, &Image::m_color, &Image::m_fillAmount);
    // Panel inherits these members but is a type of its own, with the dark tint and the corner
    // radius of 18 from its constructor, so it gets its own entry.
    auto panel = r.add<Panel>("Panel");
    imageFields(panel, &Image::m_color, &Image::m_fillAmount);
    // The holders are not registered: who is pressing a button is state of the moment.
    r.add<Button>("Button")
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("interactable", &Button::interactable)
        .field("keys", &Button::keys)
        .field("focusable", &Button::focusable)
        .field("takesKeys", &Button::takesKeys)
        .field("touchOnly", &Button::touchOnly)
        .field("pressedShade", &Button::pressedShade);

    // Only names are handed over here, under the kind "texture".
    for (const auto& n : UiSystem::builtinTextures()) AssetCatalog::global().add("texture", n);
}

}  // namespace engine
