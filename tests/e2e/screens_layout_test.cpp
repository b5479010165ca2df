// Every screen and panel of the real scenes, at the screen sizes players have: no two things on
// screen lie over each other (buttons, labels, icons, panels; a child inside its parent is
// fine), every label fits its rect at its font size, and everything stays on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/physics_harness.h"
#include "level/Timer.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace engine;

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {900, 700}, {2340, 1080}};

// Things meant to lie over others, each with why.
const std::set<std::pair<std::string, std::string>> kIntended = {
    // The gauge is a ring with its fill and its percentage drawn in it.
    {"GaugeRing", "Gauge"},
    {"GaugeRing", "GaugePercent"},
    // The reset dims the whole screen with its message on top.
    {"amage", "*"},
    // The menu's top bar is the strip the logo and the wallet sit on.
    {"Pasekgorny", "Logo"},
    {"Pasekgorny", "Portfel"},
    // A locked level card is shaded, its title and name still readable under the shade.
    {"Level[2-5]objbuy", "Level[2-5](Tytul|Nazwa)"},
    // The loading screen covers the whole menu while a level loads.
    {"Loading_Screen", "*"},
    // The settings popup is modal: it sits over the menu and catches every touch.
    {"SettingsPopup", "*"},
    // The cabinet's difficulty plates carry their names.
    {"EasyFace", "EasyText"},
    {"NormalFace", "NormalText"},
    // The statistics come up in the middle of the game-over panel.
    {"GameOverPanel", "YourStatsPanel"},
};

// An entry names objects by pattern; "*" is anything. A name also stands for what lies inside it.
bool named(const SceneObject* o, const std::string& pattern) {
    if (pattern == "*") return true;
    const std::regex re(pattern);
    for (; o; o = o->parent())
        if (std::regex_match(o->name(), re)) return true;
    return false;
}

bool intended(const SceneObject* a, const SceneObject* b) {
    for (const auto& [x, y] : kIntended)
        if ((named(a, x) && named(b, y)) || (named(b, x) && named(a, y))) return true;
    return false;
}

bool ancestorOf(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

struct Box {
    const SceneObject* object;
    Rect rect;
    std::string what;
};

bool overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

// Where a label's letters are, as the painter places them in its rect.
Rect inked(const Rect& r, const Text& t, float fontSize) {
    const Vec2 size = measureText(t.text(), fontSize, t.bold);
    const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - size.x) * 0.5f : r.x + r.width - size.x;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - size.y) * 0.5f : r.y + r.height - size.y;
    return {x, y, size.x, size.y};
}

// In every language the game ships: a translation's longer words must fit as well.
class ScreensLayout : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(h.engine().strings().load(testkit::dataDir(), GetParam())) << GetParam(); }
    void TearDown() override {
        ui.reset();
        h.engine().unloadScene();
    }

    void open(int index) {
        auto& scenes = h.engine().scenes();
        ASSERT_TRUE(scenes.loadNow(scenes.buildList().at(index), index));
        h.frame(3);
    }

    // Everything wrong with what the screen shows now, one line each.
    std::vector<std::string> faults(const std::string& screen) {
        std::vector<std::string> out;
        const float W = static_cast<float>(h.engine().screen().width()), H = static_cast<float>(h.engine().screen().height());
        const float s = ui->scale();
        std::vector<Box> boxes;
        for (const auto& e : ui->layout()) {
            const SceneObject* o = e.object;
            if (!o->activeInHierarchy()) continue;
            const std::string where = screen + ": " + o->name();
            const auto* text = o->getComponent<Text>();
            const auto* image = o->getComponent<Image>();
            const auto* button = o->getComponent<Button>();
            const bool shown = (image && image->enabled() && image->color().a > 0.01f) || (button && button->enabled());
            if (shown) boxes.push_back({o, e.rect, "rect"});
            // A label without a rect of its own is the caption of its parent (a button's name):
            // it is checked for fit, and lies where its parent does.
            const bool caption = !o->getComponent<UiRect>();
            if (text && text->enabled() && !text->text().empty()) {
                const Rect ink = inked(e.rect, *text, text->fontSize * s);
                if (ink.width > e.rect.width + 1 || ink.height > e.rect.height + 1) {
                    std::ostringstream m;
                    m << where << " \"" << text->text() << "\" needs " << ink.width << "x" << ink.height << " in " << e.rect.width << "x"
                      << e.rect.height;
                    out.push_back(m.str());
                }
                // A label of a button or a panel is read as part of it: only free labels count
                // against the others.
                if (!shown && !caption) boxes.push_back({o, ink, "text"});
            }
            if (shown || (text && !text->text().empty())) {
                const Rect& r = e.rect;
                if (r.x < -1 || r.y < -1 || r.x + r.width > W + 1 || r.y + r.height > H + 1) {
                    std::ostringstream m;
                    m << where << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
                    out.push_back(m.str());
                }
            }
        }
        // Labels the overlay draws (signs over the city): over the canvas they would hide it.
        const size_t canvas = boxes.size();
        for (const UiDrawCommand& c : ui->drawCommands()) {
            if (c.kind != UiDrawCommand::Kind::OverlayLabel || c.text.empty()) continue;
            const Vec2 size = measureText(c.text, c.fontSize, c.bold);
            const int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
            const Rect& r = c.rect;
            const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - size.x) * 0.5f : r.x + r.width - size.x;
            const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - size.y) * 0.5f : r.y + r.height - size.y;
            const Rect ink{x, y, size.x, size.y};
            for (size_t i = 0; i < canvas; ++i)
                if (overlap(ink, boxes[i].rect) && !intended(boxes[i].object, nullptr))
                    out.push_back(screen + ": the overlay's \"" + c.text + "\" and " + boxes[i].object->name() + " overlap");
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                if (ancestorOf(a.object, b.object) || ancestorOf(b.object, a.object)) continue;
                if (!overlap(a.rect, b.rect) || intended(a.object, b.object)) continue;
                std::ostringstream m;
                auto ref = [&](const Rect& r) {
                    m << "[" << r.x / s << "," << r.y / s << " " << r.width / s << "x" << r.height / s << "]";
                };
                m << screen << ": " << a.object->name() << " and " << b.object->name() << " overlap: ";
                ref(a.rect);
                m << " ";
                ref(b.rect);
                out.push_back(m.str());
            }
        return out;
    }

    // Shows a screen, checks it at every size and hides it again.
    void check(const std::string& screen, const std::function<void()>& show = {}, const std::function<void()>& hide = {}) {
        if (show) show();
        h.frame();
        for (const Size& size : kSizes) {
            h.engine().screen().set(size.w, size.h);
            h.frame();
            const std::string name = screen + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
            for (const std::string& f : faults(name)) ADD_FAILURE() << f;
        }
        h.engine().screen().set(1280, 720);
        if (hide) hide();
        h.frame();
    }
    void activate(const std::string& name, bool on = true) {
        SceneObject* o = h.engine().findAny(name);
        ASSERT_NE(o, nullptr) << name;
        o->setActive(on);
    }
    void tap(const std::string& button) {
        ASSERT_TRUE(h.press(button)) << button;
        h.release(button);
        h.frame();
    }

    testkit::PhysicsHarness h;
    std::unique_ptr<UiSystem> ui = UiSystem::install(h.engine());
};

TEST_P(ScreensLayout, MenuScreens) {
    h.dt = 1.0f / 60.0f;
    open(0);
    check("main menu");
    check("locked level card", [&] { tap("NastepnyEtapButton"); });
    check(
        "locked level card, PLAY",
        [&] {
            for (int i = 0; i < 3; ++i) tap("NastepnyEtapButton");
            tap("StartButon");
        },
        [&] {
            for (int i = 0; i < 4; ++i) tap("PoprzedniEtapButton");
        });
    // Each message where its screen shows it: the level card's over the menu, the garage's beside its panel.
    check(
        "level card, too few coins",
        [&] {
            tap("NastepnyEtapButton");
            tap("Level2Buy");
        },
        [&] {
            activate("Notenoughcoin2", false);
            tap("PoprzedniEtapButton");
        });
    check("garage", [&] { tap("PartsButton"); });
    check(
        "garage, too few coins for time", [&] { tap("TimeBuy"); }, [&] { activate("Notenoughcoin", false); });
    check(
        "garage, too few coins", [&] { tap("TopSpeedUp"); }, [&] { activate("Notenoughcoin3", false); });
    check("garage, go-kart", [&] { tap("PojazdNastepny"); });
    check(
        "garage, goat, too few coins",
        [&] {
            tap("PojazdNastepny");
            tap("UnlockButton");
        },
        [&] { activate("Notenoughcoin", false); });
    check(
        "garage, everything bought",
        [&] {
            h.store().setInt("Coins", 5000);
            for (const char* b : {"TopSpeedUp", "TractionUp", "TimeBuy", "ResetBuy"}) tap(b);
        },
        [&] { tap("BackButton"); });
    check(
        "settings", [&] { tap("SettingsButton"); }, [&] { tap("SettingsClose"); });
    check("loading", [&] { activate("Loading_Screen"); });
}

TEST_P(ScreensLayout, LevelHudAndPanels) {
    h.dt = 1.0f / 60.0f;
    // The arrows layout first: the panels are then checked over the tilt layout's brake.
    for (int steering : {1, 0}) {
        h.store().setInt("TypSterowania", steering);
        open(1);
        h.seconds(1);
        const std::string ride = steering ? "ride with arrows" : "ride with tilt";
        check(ride);
        check(
            ride + ", checkpoint",
            [&] {
                activate("CheckpointBanner");
                activate("MonetyAnim");
            },
            [&] {
                activate("CheckpointBanner", false);
                activate("MonetyAnim", false);
            });
    }
    check(
        "pause", [&] { tap("PauseButton"); }, [&] { tap("ContinueButton"); });
    check(
        "pause during the fly-in",
        [&] {
            activate("Intro");
            tap("PauseButton");
        },
        [&] {
            tap("ContinueButton");
            activate("Intro", false);
        });
    check(
        "reset", [&] { activate("amage"); }, [&] { activate("amage", false); });
    check(
        "shop", [&] { activate("ShopPanel"); }, [&] { activate("ShopPanel", false); });
    check(
        "drink shop", [&] { activate("DrinkShopPanel"); }, [&] { activate("DrinkShopPanel", false); });
    check(
        "win",
        [&] {
            h.engine()
                .findAny("WinAward")
                ->getComponent<Text>()
                ->setText(h.engine().strings().format("win.award", {{"award", "1500"}, {"balance", "12345"}}));
            activate("WinPanel");
        },
        [&] { activate("WinPanel", false); });
    check("game over", [&] {
        // The clock as it runs out: its tick stops with it.
        auto* clock = h.engine().findAny("LevelClock")->getComponent<game::Timer>();
        clock->stopSequence("Wait");
        clock->StopTimer();
    });
    // The statistics come up a while after the clock ran out, over the game-over panel's screen.
    check("game over, statistics", [&] {
        h.seconds(4);
        ASSERT_TRUE(h.engine().findAny("YourStatsPanel")->activeInHierarchy());
    });
}

TEST_P(ScreensLayout, CityHudAndGatePanel) {
    h.dt = 1.0f / 60.0f;
    open(5);
    h.seconds(1);
    check("city ride");
    check(
        "city fly-in", [&] { activate("Intro"); }, [&] { activate("Intro", false); });
    // The roaming hint and a track's award lie under the clock, where the panels come up.
    check(
        "city pause", [&] { tap("PauseButton"); }, [&] { tap("ContinueButton"); });
    check(
        "city pause on a track",
        [&] {
            h.engine().findAny("AwardText")->getComponent<Text>()->setText("AWARD \n 150");
            tap("PauseButton");
        },
        [&] {
            tap("ContinueButton");
            h.engine().findAny("AwardText")->getComponent<Text>()->setText("");
        });
    check("city gate", [&] { activate("GatePanel"); });
    check("city gate, too few coins", [&] {
        activate("UnlockButton", false);
        activate("GateTooFewCoins");
    });
}

TEST_P(ScreensLayout, CabinetTitle) {
    h.dt = 1.0f / 60.0f;
    ASSERT_TRUE(h.loadFile("cabinet_title.json"));
    h.frame(3);
    check("cabinet title");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensLayout, ::testing::Values("en", "pl", "ru"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
