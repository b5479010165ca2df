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

void UiSystem::shutdownGraphics() { m_painter.reset(); }
bool UiSystem::hasGraphics() const { return m_painter != nullptr; }

const std::vector<std::string>& UiSystem::builtinTextures() {
    static const std::vector<std::string> names{"ui_white", "ui_circle", "ui_ring", "ui_gauge", "ui_arrow", "ui_rounded"};
    return names;
}

float UiSystem::scale() const { return uiScale(Screen::width(), Screen::height()); }

namespace {
bool isElement(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->removed()) continue;
        const Component* p = c.get();
        if (dynamic_cast<const UiRect*>(p) || dynamic_cast<const Image*>(p) || dynamic_cast<const Text*>(p) ||
            dynamic_cast<const Button*>(p))
            return true;
    }
    return false;
}
}  // namespace

const std::vector<UiSystem::Element>& UiSystem::layout() {
    m_elements.clear();
    m_rects.clear();
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const float s = scale();
    // Depth first from each root in scene order: parents draw before their children.
    auto visit = [&](auto&& self, SceneObject& o, const Rect& parent) -> void {
        if (!o.activeInHierarchy() || o.destroyed()) return;
        Rect r = parent;
        if (auto* ur = o.getComponent<UiRect>(); ur && ur->enabled()) {
            r = ur->layout(parent, s);
            ur->setScreenRect(r);
        }
        if (isElement(o)) {
            m_elements.push_back({&o, r});
            m_rects[&o] = r;
        }
        for (SceneObject* ch : o.children()) self(self, *ch, r);
    };
    m_engine.forEachObject([&](SceneObject& o) {
        if (!o.parent()) visit(visit, o, screen);
    });
    return m_elements;
}

Rect UiSystem::rectOf(const SceneObject& o) const {
    auto it = m_rects.find(&o);
    if (it != m_rects.end()) return it->second;
    return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Button* UiSystem::buttonAt(const Vec2& p) const {
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        SceneObject* o = it->object;
        if (!o->activeInHierarchy() || o->destroyed() || !rectContains(it->rect, p)) continue;
        auto* b = o->getComponent<Button>();
        const bool live = b && b->enabled();
        auto* img = o->getComponent<Image>();
        const bool catches = img && img->enabled() && img->raycastTarget;
        if (!live && !catches) continue;
        // The topmost catcher decides: its own button, one it sits in, or nothing at all.
        for (SceneObject* up = o; up; up = up->parent()) {
            auto* ub = up->getComponent<Button>();
            if (ub && ub->enabled()) return ub->interactable ? ub : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

Button* UiSystem::heldButton(HandleId id) const {
    return dynamic_cast<Button*>(static_cast<Component*>(HandleTable::global().get(id)));
}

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

void UiSystem::deliverKeys() {
    Input& in = m_engine.input();
    // Collected first: a handler may show or hide panels while we go.
    std::vector<Ref<Button>> buttons;
    for (const Element& e : m_elements)
        if (auto* b = e.object->getComponent<Button>(); b && !b->keys.empty()) buttons.emplace_back(b);
    for (const Ref<Button>& ref : buttons) {
        for (size_t i = 0; i < ref.get()->keys.size(); ++i) {
            Button* b = ref.get();
            if (!b) break;
            const Button::Source src = Button::keySource(static_cast<int>(i));
            const bool down = in.key(b->keys[i]);
            if (down && !b->heldBy(src)) b->pressBy(src);
            else if (!down && b->heldBy(src)) b->releaseBy(src);
        }
    }
}

void UiSystem::beginFrame() {
    layout();
    deliverPointers();
    deliverKeys();
}

namespace {
Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

void UiSystem::recordCanvas() {
    const float s = scale();
    for (const Element& e : m_elements) {
        SceneObject& o = *e.object;
        if (!o.activeInHierarchy()) continue;
        const Button* b = o.getComponent<Button>();
        if (auto* img = o.getComponent<Image>(); img && img->enabled()) {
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
        if (auto* t = o.getComponent<Text>(); t && t->enabled() && !t->text().empty()) {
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
}

void UiSystem::runOverlay() {
    UiOverlay ov(m_commands, Screen::width(), Screen::height());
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
    float y = static_cast<float>(Screen::height()) - lineHeight * static_cast<float>(lines.size()) - 4 * scale();
    for (const std::string& line : lines) {
        ov.label(Rect{8 * scale(), y, static_cast<float>(Screen::width()) - 16 * scale(), lineHeight}, line,
                 TextStyle{static_cast<int>(16 * scale()), Color{1, 0.85f, 0.3f, 1}, TextAlign::MiddleLeft});
        y += lineHeight;
    }
    ov.endPass();
}

void UiSystem::render() {
    // The game's window brings the GL context; one attempt, so a refusing driver is not retried every frame.
    if (!m_painter && !m_graphicsTried)
        if (Window* w = Window::current()) {
            m_graphicsTried = true;
            initGraphics(w->nativeWindow(), w->glContext());
        }
    m_commands.clear();
    layout();
    recordCanvas();
    runOverlay();
    if (m_painter) m_painter->draw(m_commands, Screen::width(), Screen::height());
}

void UiSystem::sceneUnloading() {
    // Fingers still down keep holding nothing, so they press nothing in the next scene.
    for (auto& [finger, id] : m_fingers) id = HandleId{};
    m_elements.clear();
    m_rects.clear();
}

std::vector<const UiDrawCommand*> UiSystem::commandsOf(const std::string& objectName) const {
    std::vector<const UiDrawCommand*> out;
    for (const auto& c : m_commands)
        if (c.object == objectName) out.push_back(&c);
    return out;
}

}  // namespace engine
