// Look-ups by type, tag and name: type ids decide what a component is, and the kept answers of
// tag look-ups follow every change of the objects.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace engine;

namespace {

// Classes of the test's own, one never registered, one deriving from another.
class Base : public Component {};
class Derived : public Base {};
class Unrelated : public Component {};
class Unregistered : public Derived {};

// The registry is global and the fixture's constructor calls this for every test, so the flag lets
// only the first call register.
void registerLookupTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::global().add<Base>("LookupBase");
    // The second template argument names the base; that is how the registry is told that a
    // LookupDerived is also a LookupBase.
    Registry::global().add<Derived, Base>("LookupDerived");
    Registry::global().add<Unrelated>("LookupUnrelated");
}

class Lookup : public ::testing::Test {
protected:
    Lookup() { registerLookupTypes(); }
    testkit::Harness h;
};

TEST_F(Lookup, ComponentsAreFoundByTheirClassAndEveryClassAbove) {
    // The order of adding matters below: where several components match, the one added first is
    // expected.
    SceneObject* o = h.engine().createObject("o");
    auto* img = o->addComponent<Image>();
    auto* panel = o->addComponent<Panel>();
    auto* derived = o->addComponent<Derived>();
    auto* unregistered = o->addComponent<Unregistered>();
    auto* button = o->addComponent<Button>();  // a second base class besides Component
    // Both pointers are held as Component*, so a Button, which has a second base class, is
    // compared by the address of its Component part on both sides.
    struct Case {
        const char* what;
        Component* found;
        Component* expected;
    };
    // All look-ups run while this table is being built, before the loop compares the first of
    // them.
    const Case cases[] = {
        {"Image: the first of Image and Panel", o->getComponent<Image>(), img},
        {"Panel: only the Panel", o->getComponent<Panel>(), panel},
        {"Base: a Derived is one", o->getComponent<Base>(), derived},
        {"Derived", o->getComponent<Derived>(), derived},
        {"Unregistered, made by code", o->getComponent<Unregistered>(), unregistered},
        {"Unrelated: none", o->getComponent<Unrelated>(), nullptr},
        {"Text: none", o->getComponent<Text>(), nullptr},
        {"Button, behind its Pressable base", o->getComponent<Button>(), button},
        {"Component: the first of all", o->getComponent<Component>(), img},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
    // Two are a Base, the Derived and the Unregistered, though the latter is unknown to the
    // registry. Two are an Image, the Image itself and the Panel.
    EXPECT_EQ(o->getComponents<Base>().size(), 2u);
    EXPECT_EQ(o->getComponents<Image>().size(), 2u);
    // The second ask reads the table: the same answers.
    EXPECT_EQ(o->getComponent<Base>(), derived);
    // Finding nothing is an answer too, and has to stay the same when asked again.
    EXPECT_EQ(o->getComponent<Unrelated>(), nullptr);

    // The Image was the answer a moment ago, so the removal must also drop that kept answer and
    // let the Panel move up.
    o->removeComponent(img);
    EXPECT_EQ(o->getComponent<Image>(), panel) << "a removed component is not found, even before the sweep";
}

TEST_F(Lookup, ComponentsFromASceneFileKnowTheirClass) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"a","components":[{"type":"LookupDerived"},{"type":"Panel"}]}]})"));
    SceneObject* a = h.obj("a");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->getComponent<Base>(), nullptr);
    EXPECT_EQ(a->getComponent<Base>(), a->getComponent<Derived>());
    EXPECT_NE(a->getComponent<Image>(), nullptr);
    EXPECT_EQ(a->getComponent<Unrelated>(), nullptr);
    // The name is the one given at registration, not that of the C++ class.
    EXPECT_EQ(a->getComponent<Derived>()->typeName(), "LookupDerived");
    // The cast checks what the component is and gives null on a mismatch, where a static_cast
    // would not.
    EXPECT_EQ(componentCast<Image>(a->getComponent<Derived>()), nullptr);
    // Going through Component* hides the static type, so the cast has to rely on the component's
    // own type.
    EXPECT_EQ(componentCast<Image>(static_cast<Component*>(a->getComponent<Panel>())), a->getComponent<Panel>());
}

TEST_F(Lookup, TagLookUpsFollowActivationTagsAndDestruction) {
    Engine& e = h.engine();
    SceneObject* first = e.createObject("first");
    SceneObject* second = e.createObject("second");
    first->setTag("Player");
    second->setTag("Player");
    // With two active objects under one tag, the one created first is found.
    EXPECT_EQ(e.findWithTag("Player"), first);
    EXPECT_EQ(e.findWithTag("NoSuchTag"), nullptr);

    first->setActive(false);
    EXPECT_EQ(e.findWithTag("Player"), second) << "an inactive object is not found";
    first->setActive(true);
    // Once active again, the first object regains its place ahead of the second.
    EXPECT_EQ(e.findWithTag("Player"), first);

    first->setTag("Untagged");
    EXPECT_EQ(e.findWithTag("Player"), second) << "a retagged object is not found under its old tag";
    EXPECT_EQ(e.findAllWithTag("Player"), std::vector<SceneObject*>{second});

    SceneObject* parent = e.createObject("parent");
    SceneObject* child = e.createObject("child");
    child->setTag("Arrow");
    child->setParent(parent);
    EXPECT_EQ(e.findWithTag("Arrow"), child);
    parent->setActive(false);
    // Only the parent changed here, so an answer kept for the child's tag has to be dropped when
    // an ancestor changes.
    EXPECT_EQ(e.findWithTag("Arrow"), nullptr) << "a parent's deactivation hides the child";
    parent->setActive(true);

    // The first object lost the tag above, so this was the last Player and nothing can take its
    // place.
    second->destroy();
    EXPECT_EQ(e.findWithTag("Player"), nullptr) << "a destroyed object is not found, even before the sweep";
    h.frame();
    EXPECT_EQ(e.findWithTag("Player"), nullptr);
    SceneObject* third = e.createObject("third");
    // The last answer for this tag was null, and a kept null must give way as soon as an object
    // takes the tag.
    third->setTag("Player");
    EXPECT_EQ(e.findWithTag("Player"), third);
}

TEST_F(Lookup, NameLookUpsFollowRenames) {
    Engine& e = h.engine();
    SceneObject* o = e.createObject("Before");
    EXPECT_EQ(e.find("Before"), o);
    o->setName("After");
    EXPECT_EQ(e.find("Before"), nullptr);
    EXPECT_EQ(e.find("After"), o);
    o->setActive(false);
    // find() passes over inactive objects, while findAny() still returns them.
    EXPECT_EQ(e.find("After"), nullptr);
    EXPECT_EQ(e.findAny("After"), o);
}

TEST_F(Lookup, SystemsAreFoundUntilTheyLeave) {
    Engine& e = h.engine();
    // Asked before the install, so that a remembered null would show in the checks that follow.
    EXPECT_EQ(e.system<UiSystem>(), nullptr);
    {
        // The returned owner keeps the system installed; leaving the block destroys it, and the
        // engine must then stop finding it.
        auto ui = UiSystem::install(e);
        EXPECT_EQ(e.system<UiSystem>(), ui.get());
        EXPECT_EQ(e.system<UiSystem>(), ui.get());
    }
    EXPECT_EQ(e.system<UiSystem>(), nullptr) << "a removed system is not found";
}

}  // namespace
