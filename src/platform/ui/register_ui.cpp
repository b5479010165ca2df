/*
 * Adds the UI component types to the global registry by name, with Image as the second type
 * argument for Panel, and lists the built-in texture names in the asset catalog.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace engine {

void registerUi() {
    auto& r = Registry::global();
    r.add<UiRect>("UiRect");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Panel, Image>("Panel");
    r.add<Button>("Button");
    for (const auto& n : UiSystem::builtinTextures()) AssetCatalog::global().add("texture", n);
}

}  // namespace engine
