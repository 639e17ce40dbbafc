// The type registry: one type per name, one name per type. Registrations that
// break that are refused and recorded, and the first registration stays whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Reflection.h"
#include "support/TestWorld.h"

using namespace platform;

namespace refltest_first {
class Twin : public Component {
public:
    int a = 0;
    static void Describe(TypeBuilder<Twin>& t) { t.Field("a", &Twin::a); }
};
}  // namespace refltest_first

namespace refltest_second {
class Twin : public Component {
public:
    int b = 0;
    static void Describe(TypeBuilder<Twin>& t) { t.Field("b", &Twin::b); }
};
}  // namespace refltest_second

// The way a clash really happens: two types that share a short name, both
// registered from static initialisers. Within one file the first one wins.
using refltest_first::Twin;
TAVREL_REGISTER_COMPONENT(Twin)
namespace refltest_second {
TAVREL_REGISTER_COMPONENT(Twin)
}

namespace {

// The recorded refusal that mentions every one of `words`, or "" when none does.
std::string ErrorMentioning(const std::vector<std::string>& words) {
    for (const auto& e : TypeRegistry::RegistrationErrors()) {
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return e.find(w) != std::string::npos; }))
            return e;
    }
    return "";
}

TEST(TypeRegistry, ASecondTypeUnderATakenNameIsRefusedNamingBoth) {
    const std::string error = ErrorMentioning({"'Twin'", "refltest_first::Twin", "refltest_second::Twin"});
    EXPECT_NE(error, "") << "no refusal names both types";

    const TypeInfo* byName = TypeRegistry::Find("Twin");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type, std::type_index(typeid(refltest_first::Twin)));
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(refltest_second::Twin))), nullptr);
    // The first entry is still whole (it used to be freed while the by-type
    // table kept pointing at it) and nothing of the second was added to it.
    const TypeInfo* byType = TypeRegistry::Find(std::type_index(typeid(refltest_first::Twin)));
    ASSERT_EQ(byType, byName);
    EXPECT_EQ(byType->name, "Twin");
    EXPECT_NE(byType->FindField("a"), nullptr);
    EXPECT_EQ(byType->FindField("b"), nullptr);
}

TEST(TypeRegistry, SceneFilesGetTheFirstTypeOfAClashingName) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [{"name": "T", "components": [{"type": "Twin", "a": 7}]}]})");
    auto* twin = world.engine().FindSceneObject("T")->GetComponent<refltest_first::Twin>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->a, 7);
}

struct Rec {
    int x = 0;
    static void Describe(TypeBuilder<Rec>& t) { t.Field("x", &Rec::x); }
};
class Solo : public Component {};

TEST(TypeRegistry, RefusedRegistrationsLeaveTheFirstInPlace) {
    struct Case {
        const char* what;
        std::function<void()> registerIt;
        std::string name;                // the name looked up afterwards
        std::type_index keeps;           // the type it must still name
        std::vector<std::string> words;  // the refusal must mention these
    };
    static const bool seeded = (RegisterComponent<Solo>("ReflSolo"), RegisterRecord<Rec>("ReflRec"), true);
    (void)seeded;
    const std::vector<Case> cases = {
        {"a second name for a registered component", [] { RegisterComponent<Solo>("ReflSoloAgain"); }, "ReflSolo",
         typeid(Solo), {"'ReflSolo'", "'ReflSoloAgain'"}},
        {"a component under a record's name", [] { RegisterComponent<refltest_second::Twin>("ReflRec"); }, "ReflRec",
         typeid(Rec), {"'ReflRec'", "::Rec;", "refltest_second::Twin"}},
        {"the same component registered twice", [] { RegisterComponent<Solo>("ReflSolo"); }, "ReflSolo", typeid(Solo),
         {"Solo", "'ReflSolo'", "twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = TypeRegistry::RegistrationErrors().size();
        c.registerIt();
        ASSERT_EQ(TypeRegistry::RegistrationErrors().size(), before + 1) << "not refused";
        const std::string& error = TypeRegistry::RegistrationErrors().back();
        for (const auto& w : c.words) EXPECT_NE(error.find(w), std::string::npos) << error << " lacks " << w;
        const TypeInfo* found = TypeRegistry::Find(c.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type, c.keeps);
        EXPECT_EQ(TypeRegistry::Find(c.keeps), found);
    }
    EXPECT_EQ(TypeRegistry::Find("ReflSoloAgain"), nullptr);
}

}  // namespace
