#pragma once
// A headless engine with the UI system plugged in, and a component whose two handlers count.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace uitest {

class Pedal : public engine::Component {
public:
    int downs = 0, ups = 0;
    void Down() { ++downs; }
    void Up() { ++ups; }
};

inline void registerPedal() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Registry::global().add<Pedal>("UiTestPedal").handler("Down", &Pedal::Down).handler("Up", &Pedal::Up);
}

// A button object bound to the pedal's handlers, as a scene file writes it.
inline std::string button(const std::string& name, const std::string& rect, const std::string& extra = "") {
    return R"({"name":")" + name + R"(","components":[{"type":"UiRect",)" + rect + R"(},{"type":"Image"},
        {"type":"Button",)" +
           (extra.empty() ? "" : extra + ",") + R"(
         "onPress":[{"object":"Pedals","component":"UiTestPedal","method":"Down"}],
         "onRelease":[{"object":"Pedals","component":"UiTestPedal","method":"Up"}]}]})";
}

class UiTest : public ::testing::Test {
protected:
    UiTest() : ui(h.engine()) {
        registerPedal();
        h.engine().addSystem(&ui);
    }
    ~UiTest() override { h.engine().removeSystem(&ui); }
    // Loads objects after the pedal object the buttons call.
    bool load(const std::string& objects) {
        return h.load(R"({"name":"ui","objects":[{"name":"Pedals","components":[{"type":"UiTestPedal"}]},)" + objects + "]}");
    }
    Pedal& pedal() { return *h.comp<Pedal>("Pedals"); }
    engine::Vec2 centre(const std::string& name) {
        const engine::Rect r = ui.rectOf(*h.obj(name));
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void touch(int finger, const engine::Vec2& at, bool down) { h.input().setTouch(finger, at, down); }

    testkit::Harness h;
    engine::UiSystem ui;
};

}  // namespace uitest
