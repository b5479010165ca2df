// The registry's description of types: registering and freezing make no component (a
// constructor may have effects beyond its object), yet a derived type still satisfies a
// reference to its base.
#include <gtest/gtest.h>

#include "app/register_game.h"
#include "platform/core/registry.h"

using namespace engine;

namespace {
// A member type of the test's own, read from a scene as a number.
struct Metres {
    float value = 0;
};
}  // namespace

template <>
struct engine::FieldTraits<Metres> : engine::detail::Kind<engine::FieldKind::Float> {
    static void store(Metres& m, const FieldValue& v) { m.value = static_cast<float>(v.num); }
};

namespace {

// Components that count their constructions, one deriving from the other.
class Counted : public Component {
public:
    static inline int constructed = 0;
    Counted() { ++constructed; }
    float speed = 0;
    Ref<Counted> peer;
    static void describe(TypeBuilder<Counted>& b) { b.field("speed", &Counted::speed).field("peer", &Counted::peer); }
};
class CountedChild : public Counted {
public:
    CountedChild() { ++constructed; }
    int laps = 0;
    static void describe(TypeBuilder<CountedChild>& b) { b.field("laps", &CountedChild::laps); }
};
class CountedOther : public Component {
public:
    CountedOther() { ++Counted::constructed; }
};

TEST(Registry, RegisteringAndFreezingMakeNoComponent) {
    Counted::constructed = 0;
    Registry r;
    r.add<Counted>("Counted");
    r.add<CountedChild, Counted>("CountedChild");
    r.add<CountedOther>("CountedOther");
    r.freeze();
    EXPECT_EQ(Counted::constructed, 0) << "no constructor runs to learn how the types relate";

    struct Case {
        const char* type;
        std::type_index wanted;
        bool is;
    };
    const Case cases[] = {
        {"Counted", typeid(Counted), true},       {"CountedChild", typeid(Counted), true},  {"CountedChild", typeid(CountedChild), true},
        {"Counted", typeid(CountedChild), false}, {"CountedOther", typeid(Counted), false}, {"Nobody", typeid(Counted), false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.isA(c.type, c.wanted), c.is) << c.type << " as " << c.wanted.name();
    EXPECT_EQ(Counted::constructed, 0);
}

TEST(Registry, ADerivedTypeTakesItsBaseDescriptionFirst) {
    Registry r;
    r.add<CountedChild, Counted>("CountedChild");
    const TypeInfo* t = r.find("CountedChild");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> names;
    for (const FieldDesc& f : t->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "peer", "laps"}));
    ASSERT_NE(t->field("peer"), nullptr);
    EXPECT_EQ(t->field("peer")->kind, FieldKind::Component);
    EXPECT_EQ(t->field("peer")->refTypeId, std::type_index(typeid(Counted)));

    // The base's setters reach the base part of a derived component.
    auto c = r.make("CountedChild");
    ASSERT_NE(c, nullptr);
    FieldValue v;
    v.num = 7.5;
    t->field("speed")->set(*c, v);
    v.num = 3;
    t->field("laps")->set(*c, v);
    EXPECT_EQ(static_cast<CountedChild&>(*c).speed, 7.5f);
    EXPECT_EQ(static_cast<CountedChild&>(*c).laps, 3);
}

class Measured : public Component {
public:
    Metres reach;
    static void describe(TypeBuilder<Measured>& b) { b.field("reach", &Measured::reach); }
};

TEST(Registry, AMemberTypeBecomesAFieldByOneTraitsSpecialisation) {
    Registry r;
    r.add<Measured>("Measured");
    const FieldDesc* f = r.find("Measured")->field("reach");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, FieldKind::Float);
    auto c = r.make("Measured");
    FieldValue v;
    v.num = 12.5;
    f->set(*c, v);
    EXPECT_EQ(static_cast<Measured&>(*c).reach.value, 12.5f);
}

// Every base a game type derives from among the registered types is named at its registration:
// the registry's answers, from the registrations alone, match what the made components are.
TEST(Registry, EveryRegisteredTypeNamesTheRegisteredClassesItDerivesFrom) {
    game::registerAll();
    const Registry& r = Registry::global();
    int derived = 0;
    for (const auto& [name, t] : r.types()) {
        if (!t->make) continue;
        const auto c = t->make();
        for (const auto& [wantedName, w] : r.types()) {
            const bool is = w->isA(c.get());
            EXPECT_EQ(r.isA(name, w->type), is) << name << " as " << wantedName;
            if (is && w.get() != t.get()) ++derived;
        }
    }
    EXPECT_GE(derived, 2) << "a skinned renderer is a renderer, a panel an image";
}

}  // namespace
