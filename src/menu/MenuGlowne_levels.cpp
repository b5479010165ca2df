// Level select and loading: one card shown at a time, levels 2 to 5 bought for coins, and the
// shown level loaded in the background behind a "LOADING n%" screen.
#include <algorithm>
#include <cmath>
#include "platform/core/strings.h"

#include "menu/MenuGlowne.h"
#include "platform/core/object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/settings_store.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace game {

namespace k = progress::key;

void MenuGlowne::levelCards() {
    struct Card {
        std::string_view key;
        engine::ObjRef* overlay;
        engine::ObjRef* content;
    };
    const Card cards[] = {{k::Level2, &Level2objbuy, &Level2obj},
                          {k::Level3, &Level3objbuy, &Level3obj},
                          {k::Level4, &Level4objbuy, &Level4obj},
                          {k::Level5, &Level5objbuy, &Level5obj}};
    for (const Card& c : cards) {
        if (store().getInt(c.key, 0) <= 0) continue;
        if (*c.overlay) (*c.overlay)->setActive(false);
        if (*c.content) (*c.content)->setActive(true);
    }

    if (numerpoziomu >= 1 && numerpoziomu <= 5) {
        engine::ObjRef* levels[] = {&Level1, &Level2, &Level3, &Level4, &Level5};
        for (int i = 0; i < 5; ++i) (*levels[i])->setActive(i + 1 == numerpoziomu);
    }

    // After the display: a step past either end shows nothing new for one frame, then returns.
    if (numerpoziomu > 4) numerpoziomu = 5;
    else if (numerpoziomu <= 1) numerpoziomu = 1;
}

void MenuGlowne::NastepnyEtap() { ++numerpoziomu; }
void MenuGlowne::PoprzedniEtap() { --numerpoziomu; }

void MenuGlowne::levelStart(int card, int price, engine::ObjRef& overlay, engine::ObjRef& content) {
    if (!affords(price)) return notEnough("Notcoin2");
    store().setInt("Level" + std::to_string(card), 2);
    pay(price);
    if (overlay) overlay->setActive(false);
    if (content) content->setActive(true);
    playClip(bought);
}

void MenuGlowne::Level2start() { levelStart(2, level2cost, Level2objbuy, Level2obj); }
void MenuGlowne::Level3start() { levelStart(3, level3cost, Level3objbuy, Level3obj); }
void MenuGlowne::Level4start() { levelStart(4, level4cost, Level4objbuy, Level4obj); }
void MenuGlowne::Level5start() { levelStart(5, level5cost, Level5objbuy, Level5obj); }

void MenuGlowne::LoadASceneWhenPlayIsPressed_MainMenu() {
    if (Level1->activeSelf()) startSequence("AsynchronousLoad1");
    if (Level2->activeSelf() && !Level2objbuy->activeSelf()) startSequence("AsynchronousLoad2");
    if (Level3->activeSelf() && !Level3objbuy->activeSelf()) startSequence("AsynchronousLoad3");
    if (Level4->activeSelf() && !Level4objbuy->activeSelf()) startSequence("AsynchronousLoad4");
    if (Level5->activeSelf() && !Level5objbuy->activeSelf()) startSequence("AsynchronousLoad5");
    // A locked card answers PLAY with what it takes to open it.
    const struct {
        int level;
        engine::ObjRef* card;
        engine::ObjRef* lock;
        int price;
    } locked[] = {{2, &Level2, &Level2objbuy, level2cost},
                  {3, &Level3, &Level3objbuy, level3cost},
                  {4, &Level4, &Level4objbuy, level4cost},
                  {5, &Level5, &Level5objbuy, level5cost}};
    for (const auto& c : locked) {
        if (!(*c.card)->activeSelf() || !(*c.lock)->activeSelf()) continue;
        if (LockedLevelText)
            LockedLevelText->setText(
                strings().format("menu.level_locked", {{"level", std::to_string(c.level)}, {"price", std::to_string(c.price)}}));
        playClip(notenough);
        hideMessages();  // a second press shows it its full time again
        startSequence("LockedLevel", showNotEnough(LockedLevel));
    }
}

engine::Sequence MenuGlowne::loadLevel(int index) {
    store().setInt(k::OstatniPoziom, index);
    if (Loading_Screen) Loading_Screen->setActive(true);
    co_await engine::endOfFrame();
    engine::AsyncLoad* op = scenes().loadSceneAsync(index);
    if (!op) co_return;
    while (!op->isDone()) {
        const float progress = op->progress();
        const float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
        if (LoadingText) LoadingText->setText(strings().format("menu.loading", {{"percent", std::to_string(std::lround(p * 100.0f))}}));
        if (progress == 0.9f) {
            op->allowSceneActivation = true;
            // The switch comes at the end of this frame, and the loader lets go of `op` with it
            // (also when the new scene is refused), so this is the last look at it.
            co_return;
        }
        co_await engine::nextFrame();
    }
}

engine::Sequence MenuGlowne::AsynchronousLoad1() { return loadLevel(1); }
engine::Sequence MenuGlowne::AsynchronousLoad2() { return loadLevel(2); }
engine::Sequence MenuGlowne::AsynchronousLoad3() { return loadLevel(3); }
engine::Sequence MenuGlowne::AsynchronousLoad4() { return loadLevel(4); }
engine::Sequence MenuGlowne::AsynchronousLoad5() { return loadLevel(5); }

}  // namespace game
