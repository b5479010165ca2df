// The canvas keeps its elements, rects and focus candidates between frames: each of them must
// follow what the game changes while it runs, and a headless canvas nobody reads is drawn lazily.
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

using namespace engine;
using uitest::button;

namespace {

// Changes a loaded scene between frames and checks what the canvas then answers through rectOf,
// buttonAt, focusCandidates and commandsOf. Most steps run in the order change, h.frame(), query,
// because the frame is where the canvas catches up; a query placed before the frame tests
// something else and is there on purpose. Expected numbers start from a 1280 x 720 screen, where
// one reference pixel is one screen pixel. The last test needs no canvas and drives a Text alone.
class UiChanges : public uitest::UiTest {
protected:
    // Keeps the order the canvas gives, so the comparisons below check order as well as
    // membership.
    std::vector<std::string> candidates() {
        std::vector<std::string> names;
        for (Button* b : ui.focusCandidates()) names.push_back(b->object().name());
        return names;
    }
};

// Label hangs from the middle of Bar's left edge with its own pivot at half height: x = 100 + 10 =
// 110, y = 50 + 100/2 - 40/2 = 80. Caption has no UiRect on purpose, to show the fallback to the
// parent's rect.
const char* kBar =
    R"({"name":"Bar","components":[{"type":"UiRect","anchor":"TopLeft","pivot":[0,0],"position":[100,50],"size":[400,100]},{"type":"Image"}],
    "children":[{"name":"Label","components":[{"type":"UiRect","anchor":"Left","pivot":[0,0.5],"position":[10,0],"size":[200,40]},{"type":"Text","text":"12"}]},
                {"name":"Caption","components":[{"type":"Text","text":"km"}]}]})";

TEST_F(UiChanges, RectsFollowFieldsChangedBetweenFramesAndTheirParents) {
    ASSERT_TRUE(load(kBar));
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Bar")), (Rect{100, 50, 400, 100}));
    EXPECT_EQ(ui.rectOf(*h.obj("Label")), (Rect{110, 80, 200, 40}));

    // Assigned straight to the field, with no call that tells the canvas; Label itself is
    // untouched and must still move.
    h.comp<UiRect>("Bar")->position = {300, 200};
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Bar")), (Rect{300, 200, 400, 100}));
    EXPECT_EQ(ui.rectOf(*h.obj("Label")), (Rect{310, 230, 200, 40})) << "a child moves with its parent";
    EXPECT_EQ(ui.rectOf(*h.obj("Caption")), (Rect{300, 200, 400, 100})) << "a Text alone fills its parent";

    // Label stays centred on Bar's middle line at y = 250, so half the height puts its top at 250
    // - 20/2 = 240.
    h.comp<UiRect>("Label")->size = {100, 20};
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Label")), (Rect{310, 240, 100, 20}));

    // Switching the component off must not lose its fields: once enabled again it gives the same
    // rect as before.
    h.comp<UiRect>("Label")->setEnabled(false);
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Label")), (Rect{300, 200, 400, 100})) << "without its UiRect it fills its parent";
    h.comp<UiRect>("Label")->setEnabled(true);
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Label")), (Rect{310, 240, 100, 20}));
    EXPECT_EQ(h.comp<UiRect>("Label")->screenRect(), (Rect{310, 240, 100, 20}));

    // Twice the reference size in both directions, so position and size double: 300, 200, 400, 100
    // become 600, 400, 800, 200.
    h.engine().screen().set(2560, 1440);
    h.frame();
    EXPECT_EQ(ui.rectOf(*h.obj("Bar")), (Rect{600, 400, 800, 200}));
}

TEST_F(UiChanges, ElementsFollowObjectsAndComponentsComingAndGoing) {
    ASSERT_TRUE(load(button("Gas", R"("anchor":"Center","position":[0,0],"size":[200,200])")));
    h.frame();
    const Vec2 c = centre("Gas");
    EXPECT_EQ(ui.buttonAt(c), h.comp<Button>("Gas"));

    // A panel made by code over the button: it catches the pointer.
    SceneObject* cover = h.engine().createObject("Cover");
    // Anchor, pivot and position keep their defaults, which centre the panel: (1280 - 400) / 2 =
    // 440 and (720 - 400) / 2 = 160.
    auto* r = cover->addComponent<UiRect>();
    r->size = {400, 400};
    cover->addComponent<Image>();
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), nullptr) << "the new panel lies over the button";
    EXPECT_EQ(ui.rectOf(*cover), (Rect{440, 160, 400, 400}));

    // It becomes a button itself, then stops being one and stops catching.
    Button* b = cover->addComponent<Button>();
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), b);
    cover->removeComponent(b);
    // The Image outlives the Button and would go on catching the pointer by itself, so both have
    // to go before Gas is reached.
    cover->getComponent<Image>()->raycastTarget = false;
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), h.comp<Button>("Gas"));

    // The Image is made to catch again while the object is inactive, so only the inactive state
    // can explain that Gas is found.
    cover->setActive(false);
    cover->getComponent<Image>()->raycastTarget = true;
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), h.comp<Button>("Gas")) << "an inactive panel catches nothing";
    cover->setActive(true);
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), nullptr);
    cover->destroy();
    h.frame();
    EXPECT_EQ(ui.buttonAt(c), h.comp<Button>("Gas"));
    // A real touch goes through to the handler, which shows that the press follows the same
    // elements as buttonAt.
    touch(0, c, true);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
}

TEST_F(UiChanges, FocusCandidatesFollowTheButtonsAndWhatCoversThem) {
    // A spans x 340 to 540 and B 740 to 940. The cover, 300 wide around x = 840, spans 690 to 990
    // and so hides B whole and leaves A free.
    ASSERT_TRUE(load(
        button("A", R"("anchor":"Center","position":[-200,0],"size":[200,80])") + "," +
        button("B", R"("anchor":"Center","position":[200,0],"size":[200,80])") + "," +
        R"({"name":"Cover","active":false,"components":[{"type":"UiRect","anchor":"Center","position":[200,0],"size":[300,200]},{"type":"Image"}]})"));
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A", "B"}));
    h.comp<Button>("A")->interactable = false;
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"B"}));
    h.comp<Button>("A")->interactable = true;
    h.obj("Cover")->setActive(true);
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A"})) << "B lies under the cover";
    // No frame follows: the answer has to come from the current field, not from a list stored at
    // the last frame.
    h.comp<Image>("Cover")->raycastTarget = false;
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A", "B"})) << "asked again within the frame";
    h.comp<Button>("B")->focusable = false;
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A"}));
    h.comp<Button>("B")->focusable = true;
    // 640 + 800 = 1440, beyond the 1280 wide screen.
    h.comp<UiRect>("B")->position = {800, 0};  // its centre off the screen
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A"}));
    h.comp<Button>("A")->touchOnly = true;
    h.frame();
    EXPECT_TRUE(candidates().empty()) << "a touch control not drawn takes no focus";
    // The corner is far from A, so the touch only tells the canvas that the screen is in use and
    // presses nothing.
    touch(0, {5, 5}, true);
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"A"})) << "drawn once the screen is touched";
}

TEST_F(UiChanges, AHeadlessCanvasIsRecordedWhenItIsFirstReadAndFromThenOn) {
    ASSERT_TRUE(load(kBar));
    h.frame(3);
    // Set after the last frame, so the text tells a canvas recorded during the frames (12) from
    // one recorded at the read (34).
    h.comp<Text>("Label")->setText("34");
    auto labelText = [&]() -> std::string {
        auto cmds = ui.commandsOf("Label");
        return cmds.empty() ? "(none)" : cmds.at(0)->text;
    };
    // A GL context left current by an earlier test in the same process brings a painter, and
    // with it a canvas recorded at every frame.
    if (ui.hasGraphics()) EXPECT_EQ(labelText(), "12") << "a painter records what every frame draws";
    else EXPECT_EQ(labelText(), "34") << "the first read records the canvas as it stands";
    h.comp<Text>("Label")->setText("56");
    h.frame();
    // No frame runs between this and the read, so 78 must not show yet.
    h.comp<Text>("Label")->setText("78");
    EXPECT_EQ(labelText(), "56") << "later reads see what the last frame drew";
    h.obj("Label")->setActive(false);
    h.frame();
    EXPECT_EQ(labelText(), "(none)");
}

TEST(UiText, ALaterTextIsMadeWhenReadFromWhatItCaptured) {
    Text t;
    int made = 0;
    float speed = 41.6f;
    // speed is copied into the closure as 41.6 and the cast cuts it to 41; made is held by
    // reference so that the test can count the calls.
    t.setTextLater([&made, v = speed] {
        ++made;
        return std::to_string(static_cast<int>(v));
    });
    speed = 99;
    EXPECT_EQ(made, 0) << "nothing is formatted before it is read";
    EXPECT_EQ(t.text(), "41");
    EXPECT_EQ(t.text(), "41");
    EXPECT_EQ(made, 1) << "made once";
    // Never read before setText, so its closure is still waiting and must not overwrite the plain
    // text later.
    t.setTextLater([] { return std::string("later"); });
    t.setText("now");
    EXPECT_EQ(t.text(), "now") << "a plain text replaces one still to be made";
}

}  // namespace
