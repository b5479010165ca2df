#pragma once
// The UI in the frame loop. At the start of every frame it lays the canvas out, hit-tests
// fingers and the mouse against the active, interactable buttons (topmost first) and checks the
// buttons' key bindings, so handlers run before the fixed steps. When it renders it records the
// canvas and the overlay pass into a command list and, once a GL context exists, draws that list
// over the 3D frame with Dear ImGui draw lists.
//
// The canvas's elements and their UI components are found once and kept until the scene's
// objects change (Engine::structureVersion); a rect is laid out again only when its own inputs or
// its parent's rect changed, and the focus's candidates only when the layout or a button changed.
// Without a window nothing is drawn, so the canvas is recorded only once someone reads the
// commands.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/overlay.h"
#include "platform/core/system.h"
#include "platform/ui/overlay_impl.h"

namespace engine {

class Engine;
class SceneObject;
class Button;
class Image;
class Input;
class Text;
class UiRect;
class UiPainter;

class UiSystem : public System {
public:
    explicit UiSystem(Engine& e);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* of(Engine& e);
    // Makes one and adds it to the engine's systems; it takes itself out again when destroyed,
    // so it must go before the engine does.
    static std::unique_ptr<UiSystem> install(Engine& e);

    // Starts drawing. Called by itself at the first render once the game's Window exists; call
    // it directly for any other context. The GL context (OpenGL 3.3 core or ES 3.0) must be current on this thread;
    // the window pointer is the SDL_Window* it belongs to. False (and headless behaviour) when
    // the GL side cannot start.
    bool initGraphics(void* sdlWindow, void* glContext);
    // The label fonts take a while to rasterise (Latin, Polish and Cyrillic at every size): a
    // window calls this before making its GL context, and the fonts are built meanwhile.
    static void prepareGraphics(const std::string& dataDir);
    void shutdownGraphics();
    bool hasGraphics() const;

    // Names of the textures the UI paints itself ("ui_white", "ui_circle", "ui_ring",
    // "ui_gauge", "ui_arrow", "ui_rounded"); every other name comes from the game's textures.
    static const std::vector<std::string>& builtinTextures();

    void beginFrame() override;
    void render() override;
    void sceneUnloading() override;

    // Reference-to-screen factor for the current screen.
    float scale() const;
    // Lays the canvas out for the current screen and returns the elements in draw order.
    struct Element {
        SceneObject* object;
        Rect rect;
    };
    const std::vector<Element>& layout();
    // The object's rect from the last layout (the screen for objects outside it).
    Rect rectOf(const SceneObject& o) const;
    // The topmost active, interactable button under a point (screen pixels), or null.
    Button* buttonAt(const Vec2& p) const;
    // A touch control, or a part of one, while no one rides by touch: laid out and live, not drawn.
    bool touchHidden(const SceneObject& o) const;

    // Keyboard and pad focus. The arrows, the d-pad and the stick move it between the
    // buttons that can take it (active, interactable, focusable, on the screen and topmost at
    // their centre); Return, Space and pad A press the focused one, Esc and pad B press the
    // button bound to "escape" (a panel's back or continue). It takes the keys only while a menu
    // without ride controls or a frozen game (time scale 0: pause, win, shop) shows such
    // buttons, or one flagged `takesKeys` (the game-over panel); a panel over a live ride (a
    // gate) answers Return and pad A alone, so the arrows and Space still ride.
    enum class FocusMode { Off, Confirm, Full };
    FocusMode focusMode() const { return m_focusMode; }
    Button* focused() const;
    // The ring shows once the keys or the pad moved or used the focus; the mouse or a touch hides it.
    bool focusRingShown() const { return m_ringShown; }
    // Kept between frames: worked out again only when the layout, the screen or a flag a hit test
    // reads (active, enabled, interactable, focusable, touch-only, catching the pointer) changed.
    std::vector<Button*> focusCandidates() const;

    // Everything the last render recorded: canvas elements, then the overlay's repaint pass.
    // Without a painter the canvas is first recorded when this is first called.
    const std::vector<UiDrawCommand>& drawCommands();
    // The commands of one canvas object (tests and tools).
    std::vector<const UiDrawCommand*> commandsOf(const std::string& objectName);

private:
    // One element of the canvas with its UI components, as the last walk over the objects found
    // them; valid while the engine's structure version is the one it was built at.
    struct Node {
        UiRect* rect = nullptr;
        Image* image = nullptr;
        Text* text = nullptr;
        Button* button = nullptr;
        int parent = -1;  // the nearest element above it; -1: the screen
        // What the rect was last laid out from.
        struct Inputs {
            int anchor = -1;
            Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, position{0}, size{0};
            Rect parent;
            float scale = 0;
            bool operator==(const Inputs&) const = default;
        } in;
    };
    void rebuildNodes();
    bool nodesFresh() const;
    Button* buttonOf(size_t i) const;
    Image* imageOf(size_t i) const;
    bool touchHiddenAt(size_t i) const;
    Button* buttonAtNode(const Vec2& p) const;
    std::vector<Button*> computeFocusCandidates() const;

    void deliverPointers();
    Button* heldButton(HandleId id) const;
    void deliverFocus();
    void notePointerUse(Input& in);
    void releaseFocusKeys(Input& in);
    FocusMode focusModeFor(const std::vector<Button*>& candidates) const;
    void changeFocusMode(FocusMode mode, const std::vector<Button*>& candidates);
    int placeFocus(const std::vector<Button*>& candidates, std::vector<Rect>& rects);
    void pressWithFocus(FocusMode mode, const std::vector<Button*>& candidates, int current, const std::vector<Rect>& rects, int dx,
                        int dy);
    void deliverKeys();
    void recordCanvas();
    void runOverlay();

    Engine& m_engine;
    std::vector<Element> m_elements;
    std::vector<Node> m_nodes;  // beside m_elements, index for index
    std::unordered_map<const SceneObject*, size_t> m_index;
    std::uint64_t m_nodesVersion = 0;
    std::uint64_t m_layoutEpoch = 0;  // rises whenever a rect changed or the elements did
    // The focus's candidates and what they were worked out from.
    mutable std::vector<std::uint8_t> m_hitState, m_hitStateNow;
    mutable std::uint64_t m_candidatesEpoch = ~std::uint64_t(0);
    mutable std::vector<Button*> m_candidates;
    std::vector<Ref<Button>> m_keyButtons;
    // Whether the canvas is recorded at every render: with a painter, or once the commands were read.
    bool m_wantCommands = false;
    bool m_canvasPending = false;       // the last render left the canvas out
    std::map<int, HandleId> m_fingers;  // finger id (-1 the mouse) -> the button it holds (or none)
    std::vector<Vec2> m_clicks, m_held;
    std::vector<UiDrawCommand> m_commands;
    std::unique_ptr<UiPainter> m_painter;
    bool m_graphicsTried = false;

    FocusMode m_focusMode = FocusMode::Off;
    HandleId m_focus;
    bool m_ringShown = false;
    int m_stickX = 0, m_stickY = 0;  // the stick's last direction, -1/0/1 each
    Vec2 m_lastMouse{0};
    bool m_haveMouse = false;
    // Keys the focus took (or held across a change of what is on the screen): no key binding
    // sees them until they are let go.
    std::set<std::string> m_swallowed;
    std::set<std::string> m_downInFull;  // keys pressed while the focus had all the keys
    struct FocusHold {
        std::string key;
        HandleId button;
        int source;
    };
    std::vector<FocusHold> m_focusHolds;
    std::vector<HandleId> m_lastCandidates;
};

}  // namespace engine
