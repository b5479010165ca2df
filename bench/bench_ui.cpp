// What the canvas and the look-ups cost a frame.
// - UiFrame: one engine frame of a HUD of 64 elements over a world of 2,000 objects with the UI
//   system plugged in, against the bare work of laying the same 64 rects out once.
// - ComponentLookup: 1,000 look-ups by type (an Image that is a Panel, behind three other
//   components), against reading 1,000 kept pointers.
// - TagLookup: finding the object tagged "Player" behind 2,000 others, against reading a handle.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace engine;

class Prop : public Component {};  // a world object's component: no hooks, nothing to draw

void buildWorld(Engine& e, int objects) {
    for (int i = 0; i < objects / 10; ++i) {
        SceneObject* root = e.createObject("Block" + std::to_string(i));
        root->addComponent<Prop>();
        for (int k = 0; k < 9; ++k) {
            SceneObject* c = e.createObject("Piece" + std::to_string(i) + "_" + std::to_string(k));
            c->addComponent<Prop>();
            c->setParent(root, false);
        }
    }
}

// 16 panels across the top and bottom, each with an image, a label and a button with a key.
void buildHud(Engine& e) {
    SceneObject* hud = e.createObject("HUD");
    hud->addComponent<UiRect>()->anchor = UiAnchor::Stretch;
    for (int i = 0; i < 16; ++i) {
        SceneObject* panel = e.createObject("Panel" + std::to_string(i));
        panel->setParent(hud, false);
        auto* r = panel->addComponent<UiRect>();
        r->anchor = i < 8 ? UiAnchor::TopLeft : UiAnchor::BottomLeft;
        r->pivot = {0, i < 8 ? 0.0f : 1.0f};
        r->position = {20.0f + 155.0f * static_cast<float>(i % 8), i < 8 ? 20.0f : -20.0f};
        r->size = {140, 90};
        panel->addComponent<Panel>();
        SceneObject* label = e.createObject("Label" + std::to_string(i));
        label->setParent(panel, false);
        label->addComponent<UiRect>()->size = {120, 40};
        label->addComponent<Text>()->setText(std::to_string(i));
        SceneObject* button = e.createObject("Button" + std::to_string(i));
        button->setParent(panel, false);
        auto* br = button->addComponent<UiRect>();
        br->anchor = UiAnchor::Bottom;
        br->size = {120, 30};
        button->addComponent<Image>();
        auto* b = button->addComponent<Button>();
        b->keys = {"f" + std::to_string(i + 1)};
        b->focusable = false;
        SceneObject* caption = e.createObject("Caption" + std::to_string(i));
        caption->setParent(button, false);
        caption->addComponent<Text>()->setText("GO");
    }
}

void BM_UiFrame(benchmark::State& state) {
    Engine e;
    e.screen().set(1280, 720);
    buildWorld(e, 2000);
    buildHud(e);
    auto ui = UiSystem::install(e);
    e.frame(1.0f / 60.0f);
    for (auto _ : state) e.frame(1.0f / 60.0f);
}
BENCHMARK(BM_UiFrame);

void BM_UiFrame_Baseline(benchmark::State& state) {
    // The same 64 rects laid out from a flat list, parents first.
    struct Item {
        UiRect rect;
        int parent;
    };
    std::vector<Item> items(1 + 16 * 4);
    items[0].rect.anchor = UiAnchor::Stretch;
    items[0].parent = -1;
    size_t n = 1;
    for (int i = 0; i < 16; ++i) {
        const int p = static_cast<int>(n);
        Item& panel = items[n++];
        panel.parent = 0;
        panel.rect.anchor = i < 8 ? UiAnchor::TopLeft : UiAnchor::BottomLeft;
        panel.rect.position = {20.0f + 155.0f * static_cast<float>(i % 8), 20};
        panel.rect.size = {140, 90};
        for (int k = 0; k < 3; ++k) {
            Item& part = items[n++];
            part.parent = k == 2 ? p + 2 : p;
            part.rect.size = {120, 40};
        }
    }
    std::vector<Rect> out(items.size());
    const Rect screen{0, 0, 1280, 720};
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) out[i] = items[i].rect.layout(items[i].parent < 0 ? screen : out[items[i].parent], 1.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UiFrame_Baseline);

void buildLookupObjects(Engine& e, std::vector<SceneObject*>& objects) {
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = e.createObject("o" + std::to_string(i));
        o->addComponent<UiRect>();
        o->addComponent<Text>();
        o->addComponent<Button>();
        o->addComponent<Panel>();
        objects.push_back(o);
    }
}

void BM_ComponentLookup(benchmark::State& state) {
    Engine e;
    std::vector<SceneObject*> objects;
    buildLookupObjects(e, objects);
    for (auto _ : state)
        for (SceneObject* o : objects) benchmark::DoNotOptimize(o->getComponent<Image>());
}
BENCHMARK(BM_ComponentLookup);

void BM_ComponentLookup_Baseline(benchmark::State& state) {
    Engine e;
    std::vector<SceneObject*> objects;
    buildLookupObjects(e, objects);
    std::vector<Ref<Image>> kept;
    for (SceneObject* o : objects) kept.emplace_back(o->getComponent<Image>());
    for (auto _ : state)
        for (const Ref<Image>& r : kept) benchmark::DoNotOptimize(r.get());
}
BENCHMARK(BM_ComponentLookup_Baseline);

void BM_TagLookup(benchmark::State& state) {
    Engine e;
    buildWorld(e, 2000);
    e.createObject("Rower")->setTag("Player");
    for (auto _ : state) benchmark::DoNotOptimize(e.findWithTag("Player"));
}
BENCHMARK(BM_TagLookup);

void BM_TagLookup_Baseline(benchmark::State& state) {
    Engine e;
    buildWorld(e, 2000);
    SceneObject* p = e.createObject("Rower");
    p->setTag("Player");
    const ObjRef kept(p);
    for (auto _ : state) benchmark::DoNotOptimize(kept.get());
}
BENCHMARK(BM_TagLookup_Baseline);

}  // namespace
