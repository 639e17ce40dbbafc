// Static fields whose values belong to the engine (PerEngine): each engine
// starts with the field's start value, and what one engine writes the other
// never sees, also when the current engine changes back and forth.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/CallbackList.h"
#include "platform/core/Engine.h"
#include "platform/core/PerEngine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace platform {
namespace {

struct Fields {
    static inline PerEngine<int, "Fields::count"> count;
    static inline PerEngine<int, "Fields::other"> other;  // same type, its own value
    static inline PerEngine<bool, "Fields::flag", true> flag;
    static inline PerEngine<std::string, "Fields::text"> text;
    static inline PerEngine<CallbackList<int>, "Fields::listeners"> listeners;
};

TEST(PerEngine, EachEngineStartsWithTheStartValues) {
    Engine engine;
    EXPECT_EQ(Fields::count, 0);
    EXPECT_TRUE(Fields::flag);
    EXPECT_TRUE(Fields::text.empty());
    EXPECT_TRUE(Fields::listeners.IsEmpty());
}

TEST(PerEngine, ReadsAndWritesLikeTheValue) {
    Engine engine;
    Fields::count = 4;
    ++Fields::count;
    Fields::count += 2;
    Fields::count--;
    EXPECT_EQ(Fields::count, 6);
    EXPECT_EQ(Fields::other, 0) << "another field of the same type";
    EXPECT_EQ(Fields::count % 4, 2);
    Fields::flag = false;
    EXPECT_FALSE(Fields::flag);
    Fields::text = "id";
    EXPECT_EQ("an " + Fields::text, "an id");
    EXPECT_EQ(Fields::text->size(), 2u);
    int heard = 0;
    Fields::listeners.Add([&heard](int v) { heard += v; });
    Fields::listeners.Invoke(3);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(Fields::listeners.Count(), 1u);
}

TEST(PerEngine, AValueSetInOneEngineIsNotSeenInAnother) {
    Engine a;
    Fields::count = 7;
    Fields::text = "a";
    int heardInA = 0;
    Fields::listeners.Add([&heardInA](int) { ++heardInA; });
    {
        Engine b;  // current while it lives
        EXPECT_EQ(Fields::count, 0);
        EXPECT_TRUE(Fields::text.empty());
        EXPECT_TRUE(Fields::listeners.IsEmpty());
        Fields::count = 9;
        Fields::listeners.Invoke(1);
        EXPECT_EQ(Fields::count.In(a), 7) << "the owner can reach a given engine's value";
        Fields::count.In(a) = 8;
        EXPECT_EQ(Fields::count, 9);
    }
    EXPECT_EQ(Fields::count, 8);
    EXPECT_EQ(Fields::text, "a");
    EXPECT_EQ(heardInA, 0) << "b's invocation did not reach a's listener";
    Fields::listeners.Invoke(1);
    EXPECT_EQ(heardInA, 1);
}

TEST(PerEngine, ANewEngineDoesNotInheritFromADestroyedOne) {
    // Engines made one after the other in the same place: nothing carries over.
    for (int run = 0; run < 3; ++run) {
        Engine engine;
        EXPECT_EQ(Fields::count, 0) << "run " << run;
        EXPECT_TRUE(Fields::flag) << "run " << run;
        Fields::count = run + 1;
        Fields::flag = false;
    }
}

TEST(PerEngine, UsingAFieldWithoutAnEngineIsAnError) {
    ASSERT_EQ(Engine::CurrentOrNull(), nullptr);
    EXPECT_THROW(Fields::count = 1, std::logic_error);
}

// The single-instance slots move when the registry grows; a handle that used
// one before looks it up again.
struct Early : Component {
    static inline InstanceField<Early> _Instance;
};
struct Late : Component {
    static inline InstanceField<Late> _Instance;
};

TEST(PerEngine, SingleInstanceSlotsThatMovedAreFoundAgain) {
    Engine engine;
    Early& early = SceneObject::Create("Early").AddComponent<Early>();
    Early::_Instance = &early;
    EXPECT_EQ(Early::_Instance.Get(), &early);
    Late& late = SceneObject::Create("Late").AddComponent<Late>();
    Late::_Instance = &late;  // a type first used now: the slots grow
    EXPECT_EQ(Early::_Instance.Get(), &early);
    EXPECT_EQ(Late::_Instance.Get(), &late);
}

}  // namespace
}  // namespace platform
