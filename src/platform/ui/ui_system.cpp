#include "platform/ui/ui_system.h"

#include <algorithm>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/notices.h"
#include "platform/core/screen.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_rect.h"

namespace engine {

UiSystem::UiSystem(Engine& e) : m_engine(e) {}
UiSystem::~UiSystem() {
    m_painter.reset();
    m_engine.removeSystem(this);
}

std::unique_ptr<UiSystem> UiSystem::install(Engine& e) {
    auto ui = std::make_unique<UiSystem>(e);
    e.addSystem(ui.get());
    return ui;
}

UiSystem* UiSystem::of(Engine& e) { return e.system<UiSystem>(); }

bool UiSystem::initGraphics(void* /*sdlWindow*/, void* glContext) {
    // Only the current context matters: ImGui is fed our own screen size and never sees events.
    m_graphicsTried = true;
    if (!glContext) return false;
    m_painter = UiPainter::create(m_engine.config().dataDir);
    return m_painter != nullptr;
}

void UiSystem::prepareGraphics(const std::string& dataDir) { UiPainter::prepareFonts(dataDir); }

void UiSystem::shutdownGraphics() { m_painter.reset(); }
bool UiSystem::hasGraphics() const { return m_painter != nullptr; }

const std::vector<std::string>& UiSystem::builtinTextures() {
    static const std::vector<std::string> names{"ui_white", "ui_circle", "ui_ring", "ui_gauge", "ui_arrow", "ui_rounded"};
    return names;
}

float UiSystem::scale() const { return uiScale(m_engine.screen().width(), m_engine.screen().height()); }

namespace {
bool isElement(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->removed()) continue;
        const Component* p = c.get();
        if (p->isA(typeIdOf<UiRect>()) || p->isA(typeIdOf<Image>()) || p->isA(typeIdOf<Text>()) || p->isA(typeIdOf<Button>())) return true;
    }
    return false;
}
}  // namespace

void UiSystem::rebuildNodes() {
    m_elements.clear();
    m_nodes.clear();
    m_index.clear();
    // Depth first from each root in scene order: parents draw before their children.
    auto visit = [&](auto&& self, SceneObject& o, int parent) -> void {
        if (!o.activeInHierarchy() || o.destroyed()) return;
        int here = parent;
        if (isElement(o)) {
            Node n;
            n.rect = o.getComponent<UiRect>();
            n.image = o.getComponent<Image>();
            n.text = o.getComponent<Text>();
            n.button = o.getComponent<Button>();
            n.parent = parent;
            here = static_cast<int>(m_nodes.size());
            m_index[&o] = m_nodes.size();
            m_nodes.push_back(n);
            m_elements.push_back({&o, Rect{}});
        }
        for (SceneObject* ch : o.children()) self(self, *ch, here);
    };
    m_engine.forEachObject([&](SceneObject& o) {
        if (!o.parent()) visit(visit, o, -1);
    });
    m_nodesVersion = m_engine.structureVersion();
    ++m_layoutEpoch;
}

const std::vector<UiSystem::Element>& UiSystem::layout() {
    const Rect screen{0, 0, static_cast<float>(m_engine.screen().width()), static_cast<float>(m_engine.screen().height())};
    const float s = scale();
    if (!nodesFresh()) rebuildNodes();
    // Parents come before their children, so each parent's rect is settled when a child reads it.
    bool changed = false;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        Node& n = m_nodes[i];
        const Rect parent = n.parent < 0 ? screen : m_elements[n.parent].rect;
        Rect r = parent;
        if (UiRect* ur = n.rect; ur && ur->enabled()) {
            const Node::Inputs in{static_cast<int>(ur->anchor), ur->anchorMin, ur->anchorMax, ur->pivot, ur->position, ur->size, parent, s};
            if (in == n.in) {
                r = m_elements[i].rect;
            } else {
                r = ur->layout(parent, s);
                ur->setScreenRect(r);
                n.in = in;
            }
        } else {
            n.in = Node::Inputs{};
        }
        Rect& have = m_elements[i].rect;
        if (!(have == r)) changed = true;
        have = r;
    }
    if (changed) ++m_layoutEpoch;
    return m_elements;
}

Rect UiSystem::rectOf(const SceneObject& o) const {
    auto it = m_index.find(&o);
    if (it != m_index.end() && it->second < m_elements.size()) return m_elements[it->second].rect;
    return Rect{0, 0, static_cast<float>(m_engine.screen().width()), static_cast<float>(m_engine.screen().height())};
}

bool UiSystem::nodesFresh() const { return m_nodesVersion == m_engine.structureVersion(); }

// While the scene's objects are as the last walk found them, the kept components answer; after a
// handler changed them within the frame, the objects are asked again, as they are now.
Button* UiSystem::buttonOf(size_t i) const { return nodesFresh() ? m_nodes[i].button : m_elements[i].object->getComponent<Button>(); }
Image* UiSystem::imageOf(size_t i) const { return nodesFresh() ? m_nodes[i].image : m_elements[i].object->getComponent<Image>(); }

bool UiSystem::touchHiddenAt(size_t i) const {
    if (!nodesFresh()) return touchHidden(*m_elements[i].object);
    if (m_engine.input().touchControls()) return false;
    // Buttons make elements, so the buttons above an element are elements above it too.
    for (int up = static_cast<int>(i); up >= 0; up = m_nodes[up].parent)
        if (const Button* b = m_nodes[up].button; b && b->touchOnly) return true;
    return false;
}

bool UiSystem::touchHidden(const SceneObject& o) const {
    if (m_engine.input().touchControls()) return false;
    for (const SceneObject* up = &o; up; up = up->parent())
        if (const auto* b = up->getComponent<Button>(); b && b->touchOnly) return true;
    return false;
}

Button* UiSystem::buttonAt(const Vec2& p) const { return buttonAtNode(p); }

Button* UiSystem::buttonAtNode(const Vec2& p) const {
    const bool fresh = nodesFresh();
    for (size_t i = m_elements.size(); i-- > 0;) {
        SceneObject* o = m_elements[i].object;
        if (!o->activeInHierarchy() || o->destroyed() || !rectContains(m_elements[i].rect, p)) continue;
        // What is not drawn is not there to click: the mouse goes through to what lies below.
        if (touchHiddenAt(i)) continue;
        auto* b = buttonOf(i);
        const bool live = b && b->enabled();
        auto* img = imageOf(i);
        const bool catches = img && img->enabled() && img->raycastTarget;
        if (!live && !catches) continue;
        // The topmost catcher decides: its own button, one it sits in, or nothing at all.
        if (fresh) {
            for (int up = static_cast<int>(i); up >= 0; up = m_nodes[up].parent) {
                Button* ub = m_nodes[up].button;
                if (ub && ub->enabled()) return ub->interactable ? ub : nullptr;
            }
            return nullptr;
        }
        for (SceneObject* up = o; up; up = up->parent()) {
            auto* ub = up->getComponent<Button>();
            if (ub && ub->enabled()) return ub->interactable ? ub : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

Button* UiSystem::heldButton(HandleId id) const { return componentCast<Button>(static_cast<Component*>(m_engine.handles().get(id))); }

void UiSystem::deliverPointers() {
    Input& in = m_engine.input();
    m_clicks.clear();
    m_held.clear();
    auto pressAt = [&](int finger, const Vec2& pos) {
        Button* b = buttonAt(pos);
        // A finger that lands on nothing is remembered too, so it never presses a button it slides onto.
        m_fingers[finger] = b ? b->handle() : HandleId{};
        if (b) b->pressBy(Button::fingerSource(finger));
    };
    auto lift = [&](int finger) {
        auto it = m_fingers.find(finger);
        if (it == m_fingers.end()) return;
        const HandleId id = it->second;
        m_fingers.erase(it);
        if (Button* b = heldButton(id)) b->releaseBy(Button::fingerSource(finger));
    };

    std::set<int> present;
    for (const Touch& t : in.touches()) {
        // The mouse owns -1; a touch with that id would fight over it.
        if (t.id == -1) continue;
        present.insert(t.id);
        const bool known = m_fingers.count(t.id) > 0;
        if (t.phase == TouchPhase::Ended) {
            m_clicks.push_back(t.position);
            if (!known) pressAt(t.id, t.position);  // a tap within one frame still presses once
            lift(t.id);
        } else {
            m_held.push_back(t.position);
            if (!known) pressAt(t.id, t.position);
        }
    }
    // Fingers dropped without an end (input reset) let go as well.
    std::vector<int> gone;
    for (const auto& [finger, id] : m_fingers)
        if (finger != -1 && !present.count(finger)) gone.push_back(finger);
    for (int f : gone) lift(f);

    const Vec2 mouse = in.mousePosition();
    if (in.mouseButtonDown(0) && !m_fingers.count(-1)) pressAt(-1, mouse);
    if (in.mouseButtonUp(0) || !in.mouseButton(0)) lift(-1);
    if (in.mouseButtonUp(0)) m_clicks.push_back(mouse);
    if (in.mouseButton(0)) m_held.push_back(mouse);
}

namespace {
bool boundTo(const Button& b, std::string_view key) { return std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end(); }
Vec2 centreOf(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
int stickDirection(float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; }

const char* const kConfirmKeys[] = {"return", "enter", "joystick button 0", "space"};
constexpr int kConfirmKeysOverARide = 3;  // Space boosts while a ride goes on under a panel
const char* const kCancelKeys[] = {"escape", "joystick button 1"};
// W/A/S/D stay the ride's: a button of the game's own bound to one of them keeps it.
const char* const kDirectionKeys[] = {"left", "right", "up", "down"};
}  // namespace

std::vector<Button*> UiSystem::computeFocusCandidates() const {
    std::vector<Button*> out;
    const Rect screen{0, 0, static_cast<float>(m_engine.screen().width()), static_cast<float>(m_engine.screen().height())};
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        auto* b = buttonOf(i);
        if (!b || !b->focusable || !b->interactable || !b->isActiveAndEnabled() || e.object->destroyed()) continue;
        if (touchHiddenAt(i)) continue;
        const Vec2 c = centreOf(e.rect);
        // Off the screen or under a panel: a finger could not reach it either.
        if (!rectContains(screen, c) || buttonAtNode(c) != b) continue;
        out.push_back(b);
    }
    return out;
}

std::vector<Button*> UiSystem::focusCandidates() const {
    if (!nodesFresh()) return computeFocusCandidates();
    // Every hit test is a walk over the elements: the answer is kept until the layout, the
    // screen or one of the flags the hit tests read changes.
    m_hitStateNow.clear();
    m_hitStateNow.push_back(m_engine.input().touchControls() ? 1 : 0);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& n = m_nodes[i];
        const SceneObject* o = m_elements[i].object;
        std::uint8_t bits = (o->activeInHierarchy() ? 1 : 0) | (o->destroyed() ? 2 : 0);
        if (const Button* b = n.button)
            bits |= 4 | (b->enabled() ? 8 : 0) | (b->interactable ? 16 : 0) | (b->focusable ? 32 : 0) | (b->isActiveAndEnabled() ? 64 : 0) |
                    (b->touchOnly ? 128 : 0);
        std::uint8_t img = 0;
        if (const Image* im = n.image) img = 1 | (im->enabled() ? 2 : 0) | (im->raycastTarget ? 4 : 0);
        m_hitStateNow.push_back(bits);
        m_hitStateNow.push_back(img);
    }
    const int w = m_engine.screen().width(), h = m_engine.screen().height();
    for (int v : {w, h})
        for (int k = 0; k < 4; ++k) m_hitStateNow.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    if (m_candidatesEpoch != m_layoutEpoch || m_hitStateNow != m_hitState) {
        m_candidates = computeFocusCandidates();
        m_candidatesEpoch = m_layoutEpoch;
        m_hitState.swap(m_hitStateNow);
    }
    return m_candidates;
}

Button* UiSystem::focused() const {
    if (m_focusMode == FocusMode::Off) return nullptr;
    return heldButton(m_focus);
}

void UiSystem::deliverFocus() {
    Input& in = m_engine.input();
    notePointerUse(in);
    releaseFocusKeys(in);
    const std::vector<Button*> candidates = focusCandidates();
    const FocusMode mode = focusModeFor(candidates);
    if (m_focusMode == FocusMode::Full)
        for (const std::string& k : in.heldKeys())
            if (in.keyDown(k)) m_downInFull.insert(k);
    std::erase_if(m_downInFull, [&](const std::string& k) { return !in.key(k); });
    if (mode != m_focusMode) changeFocusMode(mode, candidates);

    int dx = 0, dy = 0;
    const int sx = stickDirection(in.deviceAxis("Horizontal")), sy = -stickDirection(in.deviceAxis("Vertical"));
    if (sx != m_stickX) dx = sx;
    if (sy != m_stickY) dy = sy;
    m_stickX = sx;
    m_stickY = sy;
    if (mode == FocusMode::Off) {
        m_focus = HandleId{};
        m_lastCandidates.clear();
        return;
    }
    std::vector<Rect> rects;
    const int current = placeFocus(candidates, rects);
    pressWithFocus(mode, candidates, current, rects, dx, dy);
}

// A pointer in use hides the ring: a mouse or finger player needs no outline.
void UiSystem::notePointerUse(Input& in) {
    bool pointer = in.mouseButtonDown(0) || in.mouseButtonDown(1) || in.mouseButtonDown(2);
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began) pointer = true;
    const Vec2 mouse = in.mousePosition();
    if (m_haveMouse && (mouse.x != m_lastMouse.x || mouse.y != m_lastMouse.y)) pointer = true;
    m_lastMouse = mouse;
    m_haveMouse = true;
    if (pointer) m_ringShown = false;
}

// Keys let go end their swallowing and release what they pressed through the focus.
void UiSystem::releaseFocusKeys(Input& in) {
    std::erase_if(m_swallowed, [&](const std::string& k) { return !in.key(k); });
    std::erase_if(m_focusHolds, [&](const FocusHold& h) {
        if (in.key(h.key)) return false;
        if (Button* b = heldButton(h.button)) b->releaseBy(Button::focusSource(h.source));
        return true;
    });
}

UiSystem::FocusMode UiSystem::focusModeFor(const std::vector<Button*>& candidates) const {
    if (candidates.empty()) return FocusMode::Off;
    bool rideControls = false;
    for (size_t i = 0; i < m_elements.size() && !rideControls; ++i)
        if (auto* b = buttonOf(i); b && !b->focusable && b->interactable && b->isActiveAndEnabled()) rideControls = true;
    const bool takesKeys = std::any_of(candidates.begin(), candidates.end(), [](Button* b) { return b->takesKeys; });
    return (m_engine.time().timeScale == 0 || !rideControls || takesKeys) ? FocusMode::Full : FocusMode::Confirm;
}

// Keys held across the change were meant for what was on the screen before: the Esc that opened
// the pause panel must not close it, nor the Esc or P that closed it pause again. A pedal held
// through the pause rides on.
void UiSystem::changeFocusMode(FocusMode mode, const std::vector<Button*>& candidates) {
    Input& in = m_engine.input();
    auto focusKey = [&](const std::string& k) {
        auto listed = [&](const auto& list) { return std::find(std::begin(list), std::end(list), k) != std::end(list); };
        return listed(kDirectionKeys) || listed(kConfirmKeys) || listed(kCancelKeys);
    };
    auto boundToCandidate = [&](const std::string& k) {
        return std::any_of(candidates.begin(), candidates.end(), [&](Button* b) { return boundTo(*b, k); });
    };
    for (const std::string& k : in.heldKeys()) {
        bool swallow = boundToCandidate(k);
        if (mode == FocusMode::Full) swallow = swallow || focusKey(k);
        if (m_focusMode == FocusMode::Full) swallow = m_downInFull.count(k) > 0;
        if (swallow) m_swallowed.insert(k);
    }
    if (m_focusMode == FocusMode::Full) m_downInFull.clear();
    m_focusMode = mode;
}

// Where the focus sits among the candidates (their rectangles in `rects`): where it was, else on
// the default button.
int UiSystem::placeFocus(const std::vector<Button*>& candidates, std::vector<Rect>& rects) {
    std::vector<size_t> fresh;  // buttons that were not there the frame before
    int current = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        rects.push_back(rectOf(candidates[i]->object()));
        if (candidates[i]->handle() == m_focus) current = static_cast<int>(i);
        if (std::find(m_lastCandidates.begin(), m_lastCandidates.end(), candidates[i]->handle()) == m_lastCandidates.end())
            fresh.push_back(i);
    }
    m_lastCandidates.clear();
    for (Button* b : candidates) m_lastCandidates.push_back(b->handle());
    // The button Return already meant, else the first one a reader meets.
    auto pickDefault = [&](const std::vector<size_t>& among) {
        for (size_t i : among)
            if (boundTo(*candidates[i], "return")) return static_cast<int>(i);
        std::vector<Rect> r;
        r.reserve(among.size());
        for (size_t i : among) r.push_back(rects[i]);
        const int first = firstInReadingOrder(r);
        return first < 0 ? -1 : static_cast<int>(among[first]);
    };
    // A popup of several buttons opening beside the menu takes the focus into it; a single one
    // appearing (a level's buy button), or buttons uncovered as the popup with the focus
    // closes, leave it to the default.
    if (current >= 0 && fresh.size() >= 2) current = pickDefault(fresh);
    if (current < 0) {
        std::vector<size_t> all(candidates.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        current = pickDefault(all);
    }
    m_focus = candidates[current]->handle();
    return current;
}

// The confirm keys press the focused button; in full focus the cancel keys press the Esc button
// and the arrows (or the stick's move dx, dy) move the focus.
void UiSystem::pressWithFocus(FocusMode mode, const std::vector<Button*>& candidates, int current, const std::vector<Rect>& rects, int dx,
                              int dy) {
    Input& in = m_engine.input();
    auto take = [&](const char* k) {
        if (!in.keyDown(k)) return false;
        m_swallowed.insert(k);
        return true;
    };
    auto pressFocus = [&](Button* b, const char* k, int source) {
        m_ringShown = true;
        if (!b) return;
        const HandleId id = b->handle();
        if (b->pressBy(Button::focusSource(source))) m_focusHolds.push_back({k, id, source});
    };

    const int confirmKeys = mode == FocusMode::Full ? 4 : kConfirmKeysOverARide;
    for (int i = 0; i < confirmKeys; ++i)
        if (take(kConfirmKeys[i])) pressFocus(candidates[current], kConfirmKeys[i], i);
    if (mode != FocusMode::Full) return;

    for (int i = 0; i < 2; ++i) {
        if (!take(kCancelKeys[i])) continue;
        Button* cancel = nullptr;
        for (Button* b : candidates)
            if (!cancel && boundTo(*b, "escape")) cancel = b;
        pressFocus(cancel, kCancelKeys[i], 8 + i);
    }
    for (const char* k : kDirectionKeys) {
        if (!take(k)) continue;
        const std::string_view n = k;
        if (n == "left") dx = -1;
        if (n == "right") dx = 1;
        if (n == "up") dy = -1;
        if (n == "down") dy = 1;
    }
    if (dx == 0 && dy == 0) return;
    // The first move only shows where the focus is.
    if (!m_ringShown) {
        m_ringShown = true;
        return;
    }
    const int next = nearestInDirection(rects, current, Vec2(static_cast<float>(dx), static_cast<float>(dy)));
    if (next >= 0) m_focus = candidates[next]->handle();
}

void UiSystem::deliverKeys() {
    Input& in = m_engine.input();
    // Collected first: a handler may show or hide panels while we go.
    std::vector<Ref<Button>>& buttons = m_keyButtons;
    buttons.clear();
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (auto* b = buttonOf(i); b && !b->keys.empty()) buttons.emplace_back(b);
    for (const Ref<Button>& ref : buttons) {
        for (size_t i = 0; i < ref.get()->keys.size(); ++i) {
            Button* b = ref.get();
            if (!b) break;
            const Button::Source src = Button::keySource(static_cast<int>(i));
            // Ride controls rest while a menu or a frozen panel has the keys.
            const bool resting = m_focusMode == FocusMode::Full && !b->focusable;
            const bool down = in.key(b->keys[i]) && !resting && !m_swallowed.count(b->keys[i]);
            if (down && !b->heldBy(src)) b->pressBy(src);
            else if (!down && b->heldBy(src)) b->releaseBy(src);
        }
    }
}

void UiSystem::beginFrame() {
    layout();
    deliverPointers();
    deliverFocus();
    deliverKeys();
}

namespace {
Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

void UiSystem::recordCanvas() {
    const float s = scale();
    const bool fresh = nodesFresh();
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        SceneObject& o = *e.object;
        if (!o.activeInHierarchy() || touchHiddenAt(i)) continue;
        const Button* b = buttonOf(i);
        if (auto* img = imageOf(i); img && img->enabled()) {
            UiDrawCommand c;
            c.kind = UiDrawCommand::Kind::Image;
            c.object = o.name();
            c.rect = e.rect;
            c.color = img->color();
            if (b && b->enabled()) {
                if (b->isPressed()) c.color = shade(c.color, std::clamp(b->pressedShade, 0.0f, 1.0f));
                else if (!b->interactable) c.color = Color{c.color.r * 0.8f, c.color.g * 0.8f, c.color.b * 0.8f, c.color.a * 0.5f};
            }
            c.texture = img->texture;
            c.fillMethod = img->fillMethod;
            c.fillAmount = img->fillAmount();
            c.fillOrigin = img->fillOrigin;
            c.clockwise = img->clockwise;
            c.cornerRadius = std::max(0.0f, img->cornerRadius * s);
            m_commands.push_back(std::move(c));
        }
        if (auto* t = fresh ? m_nodes[i].text : o.getComponent<Text>(); t && t->enabled() && !t->text().empty()) {
            UiDrawCommand c;
            c.kind = UiDrawCommand::Kind::Text;
            c.object = o.name();
            c.rect = e.rect;
            c.text = t->text();
            c.fontSize = std::clamp(t->fontSize * s, 1.0f, 512.0f);
            c.color = t->color();
            c.align = t->alignment;
            c.bold = t->bold;
            c.outlineColor = t->outlineColor;
            c.outlineWidth = std::clamp(t->outlineWidth * s, 0.0f, 16.0f);
            m_commands.push_back(std::move(c));
        }
    }
    // The focus ring, over everything of the canvas so a label never hides it.
    if (Button* b = m_ringShown ? focused() : nullptr; b && b->object().activeInHierarchy() && !touchHidden(b->object())) {
        const float pad = 6 * s;
        const Rect r = rectOf(b->object());
        UiDrawCommand c;
        c.kind = UiDrawCommand::Kind::FocusRing;
        c.rect = Rect{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
        c.color = Color{1.0f, 0.84f, 0.2f, 1.0f};
        const Image* img = b->object().getComponent<Image>();
        c.cornerRadius = (img ? std::max(0.0f, img->cornerRadius) * s : 0.0f) + pad;
        c.outlineWidth = std::max(2.0f, 5 * s);
        m_commands.push_back(std::move(c));
    }
}

void UiSystem::runOverlay() {
    UiOverlay ov(m_commands, m_engine.screen().width(), m_engine.screen().height());
    ov.setPointers(m_clicks, m_held);
    // Clicks get a pass of their own before the drawing one, so a hook can tell them apart.
    if (!m_clicks.empty()) {
        ov.beginPass(false);
        m_engine.dispatchOverlay(ov);
        ov.endPass();
    }
    ov.beginPass(true);
    m_engine.dispatchOverlay(ov);
    // The platform's own notices (a save that cannot be written) go over whatever the game drew,
    // one small line each along the bottom of the screen.
    const std::vector<std::string> lines = notices();
    const float lineHeight = 22 * scale();
    float y = static_cast<float>(m_engine.screen().height()) - lineHeight * static_cast<float>(lines.size()) - 4 * scale();
    for (const std::string& line : lines) {
        ov.label(Rect{8 * scale(), y, static_cast<float>(m_engine.screen().width()) - 16 * scale(), lineHeight}, line,
                 TextStyle{static_cast<int>(16 * scale()), Color{1, 0.85f, 0.3f, 1}, TextAlign::MiddleLeft});
        y += lineHeight;
    }
    ov.endPass();
}

void UiSystem::render() {
    // The game's window brings the GL context; one attempt, so a refusing driver is not retried every frame.
    if (!m_painter && !m_graphicsTried)
        if (Window* w = Window::of(m_engine)) {
            m_graphicsTried = true;
            initGraphics(w->nativeWindow(), w->glContext());
        }
    m_commands.clear();
    layout();
    // Without a window the canvas is drawn nowhere: it is recorded only once someone reads it.
    if (m_painter) m_wantCommands = true;
    m_canvasPending = !m_wantCommands;
    if (m_wantCommands) recordCanvas();
    runOverlay();
    if (m_painter) m_painter->draw(m_commands, m_engine.screen().width(), m_engine.screen().height());
}

const std::vector<UiDrawCommand>& UiSystem::drawCommands() {
    // The first reader gets the canvas as it stands now, and every later render records it.
    m_wantCommands = true;
    if (m_canvasPending) {
        m_canvasPending = false;
        std::vector<UiDrawCommand> overlay;
        overlay.swap(m_commands);
        layout();
        recordCanvas();
        m_commands.insert(m_commands.end(), std::make_move_iterator(overlay.begin()), std::make_move_iterator(overlay.end()));
    }
    return m_commands;
}

void UiSystem::sceneUnloading() {
    // Fingers still down keep holding nothing, so they press nothing in the next scene.
    for (auto& [finger, id] : m_fingers) id = HandleId{};
    m_focus = HandleId{};
    m_focusHolds.clear();
    m_lastCandidates.clear();
    m_elements.clear();
    m_nodes.clear();
    m_index.clear();
    m_nodesVersion = 0;
    m_candidates.clear();
    m_candidatesEpoch = ~std::uint64_t(0);
    m_keyButtons.clear();
    // What was recorded belongs to the scene going away.
    m_canvasPending = false;
}

std::vector<const UiDrawCommand*> UiSystem::commandsOf(const std::string& objectName) {
    std::vector<const UiDrawCommand*> out;
    for (const auto& c : drawCommands())
        if (c.object == objectName) out.push_back(&c);
    return out;
}

}  // namespace engine
