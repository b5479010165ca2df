#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace engine {

bool Button::pressBy(Source s) {
    if (!interactable || !isActiveAndEnabled() || heldBy(s)) return false;
    const bool first = m_holders.empty();
    m_holders.push_back(s);
    if (first) onPress.invoke();
    return true;
}

void Button::releaseBy(Source s) {
    auto it = std::find(m_holders.begin(), m_holders.end(), s);
    if (it == m_holders.end()) return;
    m_holders.erase(it);
    if (m_holders.empty()) onRelease.invoke();
}

bool Button::heldBy(Source s) const { return std::find(m_holders.begin(), m_holders.end(), s) != m_holders.end(); }

void Button::releaseAll() {
    if (m_holders.empty()) return;
    m_holders.clear();
    onRelease.invoke();
}

void Button::onDisable() {
    // A button hidden while held lets go, so a pedal never stays down behind a closed panel.
    // While its object is being destroyed the handlers' objects may be going too: drop silently.
    if (object().destroyed()) m_holders.clear();
    else releaseAll();
}

void Button::describe(TypeBuilder<Button>& b) {
    b.field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("interactable", &Button::interactable)
        .field("keys", &Button::keys)
        .field("focusable", &Button::focusable)
        .field("takesKeys", &Button::takesKeys)
        .field("touchOnly", &Button::touchOnly)
        .field("pressedShade", &Button::pressedShade);
}

}  // namespace engine
