// Scene files: fields of every kind, references, templates, and the problem
// reports that refuse a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reflection.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// The values leave a gap between 0 and 3, so Angry can't be found by its position in a list of
// names; text and value are matched through the table registered below.
enum class Mood { Calm = 0, Angry = 3 };

// An element of Kinds::route, registered as a record and not as a component. A key left out of the
// JSON keeps the initialiser given here, so {"wait": 2} yields at = (0, 0, 0).
struct Waypoint {
    Vector3 at{0.0f};
    float wait = 0.0f;
    // The strings are the keys that scene files use and the names printed in the text form.
    // Renaming a member leaves the scene format alone; changing a string breaks the scenes below.
    static void Describe(TypeBuilder<Waypoint>& t) {
        t.Field("at", &Waypoint::at);
        t.Field("wait", &Waypoint::wait);
    }
};

// Holds a field for each kind of value that these scenes exercise. The initialisers matter,
// because tests also look at fields that the JSON leaves out, such as marker, which must then read
// as "none".
class Kinds : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Mood mood = Mood::Calm;
    Vector3 offset{0.0f};
    // The constructor takes w first, so this is the identity rotation. The text form prints w
    // last, which is why the test below expects (0.00, 0.00, 0.00, 1.00).
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    LayerMask mask;
    std::vector<int> numbers;
    std::vector<Waypoint> route;
    // References are written as strings and resolved by the type of the field. An object name or a
    // slash path finds an object; for a Transform or a component field the match is then that
    // object's Transform or component. "#kb" names a component by its id.
    Ref<SceneObject> other;
    Ref<Transform> marker;
    Ref<Kinds> peer;
    static void Describe(TypeBuilder<Kinds>& t) {
        t.Field("flag", &Kinds::flag)
            .Field("count", &Kinds::count)
            .Field("speed", &Kinds::speed)
            .Field("label", &Kinds::label)
            .Field("mood", &Kinds::mood)
            .Field("offset", &Kinds::offset)
            .Field("turn", &Kinds::turn)
            .Field("tint", &Kinds::tint)
            .Field("mask", &Kinds::mask)
            .Field("numbers", &Kinds::numbers)
            .Field("route", &Kinds::route)
            .Field("other", &Kinds::other)
            .Field("marker", &Kinds::marker)
            .Field("peer", &Kinds::peer);
    }
};

class Derived : public Kinds {
public:
    int extra = 0;
    // Base<Kinds>() links this description to that of Kinds. Without it, keys such as count and
    // peer would not be found on a component of type Derived.
    static void Describe(TypeBuilder<Derived>& t) { t.Base<Kinds>().Field("extra", &Derived::extra); }
};

}  // namespace

// These texts are the ones a scene may use for a Mood field. One outside the table, such as
// "Sleepy" further down, is reported as a problem and not turned into a default.
TAVREL_REGISTER_ENUM(Mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}})
TAVREL_REGISTER_RECORD(Waypoint)
TAVREL_REGISTER_COMPONENT(Kinds)
TAVREL_REGISTER_COMPONENT(Derived)

// What `tavrel run --watch PATH:Component.field` prints for each kind.
TEST(SceneFile, FieldsGiveTheirCurrentValueAsText) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Level"},
        {"name": "A", "components": [{"type": "Kinds", "flag": true, "count": -4, "speed": 2.5,
            "label": "hi", "mood": "Angry", "offset": [1, 0, -1.005], "tint": "#FF000080", "mask": ["Default", "UI"],
            "numbers": [1, 2, 3], "route": [{"wait": 2}], "other": "Level"}]},
        {"name": "B", "components": [{"type": "Derived", "extra": 9, "count": 2, "peer": "A"}]}
    ]})");
    auto* a = world.engine().FindSceneObject("A")->GetComponent<Kinds>();
    auto* b = world.engine().FindSceneObject("B")->GetComponent<Derived>();
    ASSERT_TRUE(a && b);
    a->turn = Quaternion(1, 0, 0, 0);
    // Vectors, rotations and colours print with two decimals, while plain floats print as short as
    // they can. -1.005 gives -1.00 because the nearest float lies just short of it. The mask
    // prints as its bits: Default is layer 0 and UI is layer 5, so 1 + 32 = 33.
    const std::pair<const char*, const char*> cases[] = {
        {"flag", "true"},       {"count", "-4"},
        {"speed", "2.5"},       {"label", "hi"},
        {"mood", "Angry"},      {"offset", "(1.00, 0.00, -1.00)"},
        {"turn", "(0.00, 0.00, 0.00, 1.00)"}, {"tint", "(1.00, 0.00, 0.00, 0.50)"},
        {"mask", "33"},         {"numbers", "[1, 2, 3]"},
        {"other", "Level"},     {"marker", "none"},
        {"route", "[{at: (0.00, 0.00, 0.00), wait: 2}]"},
    };
    const TypeInfo* kinds = TypeRegistry::Find("Kinds");
    ASSERT_NE(kinds, nullptr);
    std::string text;
    // Looks the field up by name and returns its text without the seven characters of "[kept] "
    // put in beforehand. The full string stays in the captured variable, so the prefix can be
    // checked after the loop.
    const auto read = [&](const TypeInfo* type, const char* field, Component& c) {
        const TypeInfo* owner = nullptr;
        const FieldInfo* info = type->FindField(field, &owner);
        text = "[kept] ";
        // A field that is missing or has no text function gives a marker string, so the comparison
        // fails with a readable message and no empty function is called.
        if (!info || !info->text) return std::string("(no text form)");
        // The text function needs the address of the object as the declaring type sees it. For
        // peer on a Derived component that type is Kinds, so SelfOf is called on owner; the type
        // asked about serves when no owner was set.
        info->text((owner ? owner : type)->SelfOf(c), text);
        return text.substr(7);
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(read(kinds, field, *a), expected) << field;
    // Each read resets the string, so this looks at the last case only, which is route.
    EXPECT_EQ(text.substr(0, 7), "[kept] ") << "the text is appended";

    // The cast is well defined because a scoped enum has int beneath it, so 7 is a valid value
    // although no enumerator has it.
    a->mood = static_cast<Mood>(7);
    EXPECT_EQ(read(kinds, "mood", *a), "7") << "a value without a name reads as its number";
    a->label = "changed";
    EXPECT_EQ(read(kinds, "label", *a), "changed") << "the current value, not the scene file's";

    const TypeInfo* derived = TypeRegistry::Find("Derived");
    EXPECT_EQ(read(derived, "peer", *b), "A") << "inherited fields read through their declaring type";
    // The component in b still holds a reference to a when its object goes. After the frame that
    // reference must read as empty. The pointer a must not be used from here on.
    Destroy(&a->GetSceneObject());
    world.Frame();
    EXPECT_EQ(read(derived, "peer", *b), "none") << "a destroyed target";
}

TEST(SceneFile, ReadsEveryFieldKind) {
    testsupport::TestWorld world;
    // The first peer names "#kb", which stands later in the document, and the second points back
    // to A. Such a cycle can be resolved only once the components of both objects exist.
    world.Load(R"({"objects": [
        {"name": "Level", "children": [{"name": "Marker", "position": [1, 2, 3]}]},
        {"name": "A", "id": "a", "tag": "Player", "layer": "UI", "rotation": [0, 90, 0],
         "components": [{"type": "Kinds", "id": "ka", "flag": true, "count": -4, "speed": 2.5,
            "label": "hi", "mood": "Angry", "offset": [1, 0, -1], "turn": [0, 180, 0],
            "tint": "#FF000080", "mask": ["Default", "UI"], "numbers": [1, 2, 3],
            "route": [{"at": [0, 0, 5], "wait": 1.5}, {"wait": 2}],
            "other": "Level", "marker": "Level/Marker", "peer": "#kb"}]},
        {"name": "B", "components": [{"type": "Derived", "id": "kb", "extra": 9, "count": 2, "peer": "A"}]}
    ]})");
    auto* a = world.engine().FindSceneObject("A")->GetComponent<Kinds>();
    auto* b = world.engine().FindSceneObject("B")->GetComponent<Derived>();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->count, -4);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->label, "hi");
    EXPECT_EQ(a->mood, Mood::Angry);
    EXPECT_EQ(a->offset, Vector3(1, 0, -1));
    // Half a turn about y takes forward (0, 0, 1) to (0, 0, -1). Testing a rotated vector avoids
    // comparing quaternions, where q and -q mean the same rotation; the tolerance covers rounding
    // in the trigonometry.
    EXPECT_NEAR((a->turn * Vector3(0, 0, 1)).z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(a->tint.r, 1.0f);
    // The last two digits of the colour are alpha: hex 80 is 128, and 128 / 255 is about 0.502,
    // not exactly one half.
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(a->mask.value, (1u << 0) | (1u << 5));
    EXPECT_EQ(a->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(a->route.size(), 2u);
    EXPECT_FLOAT_EQ(a->route[0].wait, 1.5f);
    EXPECT_EQ(a->route[0].at, Vector3(0, 0, 5));
    EXPECT_EQ(a->other.Get(), world.engine().FindSceneObject("Level"));
    // Level has no position of its own, so the marker's local position is also its world position.
    EXPECT_EQ(a->marker->GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(a->peer.Get(), b);
    EXPECT_EQ(b->extra, 9);
    EXPECT_EQ(b->count, 2) << "inherited fields are reachable";
    EXPECT_EQ(b->peer.Get(), a);
    EXPECT_TRUE(a->GetSceneObject().HasTag("Player"));
    EXPECT_EQ(a->GetSceneObject().GetLayer(), 5);
}

TEST(SceneFile, ReportsEveryProblemWithItsPathAndRefusesTheScene) {
    testsupport::TestWorld world;
    // One scene carries many faults at once, to show that reading goes on after a problem: the
    // unknown component type doesn't keep the next component from being checked.
    const auto problems = world.LoadProblems(R"({"objects": [
        {"name": "A", "id": "x", "colour": 1, "components": [
            {"type": "Nope"},
            {"type": "Kinds", "count": "three", "speed": true, "mood": "Sleepy", "unknown": 1,
             "other": "Missing/Path", "offset": [1, 2], "mask": ["NoSuchLayer"], "numbers": [1, "two"]}]},
        {"name": "B", "id": "x", "tag": "NotATag"}
    ]})",
                                             "Broken");
    // The whole list is compared, so order counts too. Problems with keys, types, ids and tags of
    // both objects come first, then those of component fields, in alphabetical order of the keys
    // and not as written: count, mask, mood and so on.
    const std::vector<std::string> expected = {
        "$.objects[0].colour: unknown key 'colour'",
        "$.objects[0].components[0].type: unknown component type 'Nope'",
        "$.objects[1].id: duplicate id 'x'",
        "$.objects[1].tag: tag 'NotATag' is not defined in the project settings",
        "$.objects[0].components[1].count: expected a whole number, found string",
        "$.objects[0].components[1].mask[0]: unknown layer 'NoSuchLayer'",
        "$.objects[0].components[1].mood: 'Sleepy' is not a value of Mood",
        "$.objects[0].components[1].numbers[1]: expected a whole number, found string",
        "$.objects[0].components[1].offset: expected a list of 3 numbers",
        "$.objects[0].components[1].other: no object 'Missing/Path'",
        "$.objects[0].components[1].speed: expected a number, found boolean",
        "$.objects[0].components[1].unknown: unknown field 'unknown' of Kinds",
    };
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(world.engine().FindScene("Broken"), nullptr);
    EXPECT_EQ(world.engine().FindFirst<Kinds>(true), nullptr) << "nothing of a refused scene remains";
}

TEST(SceneFile, ListenerProblemsAreReported) {
    struct Ev : Component {
        SceneEvent<> OnGo;
    };
    // A local static is initialised once per process, so the type is registered a single time even
    // if the test is repeated. Scenes know it by the registered name, ListenerHost, not by the
    // struct's name.
    static const bool registered = [] {
        TypeInfo& info = RegisterComponent<Ev>("ListenerHost");
        TypeBuilder<Ev>(info).Field("OnGo", &Ev::OnGo);
        return true;
    }();
    (void)registered;
    testsupport::TestWorld world;
    // Each listener fails at a different step: finding the target, finding the method, and
    // matching the arguments. The path in the report ends at the key to blame. With no component
    // given, the method is looked up on the object itself.
    const auto problems = world.LoadProblems(R"({"objects": [
        {"name": "T", "components": [{"type": "Kinds"}]},
        {"name": "E", "components": [{"type": "ListenerHost", "OnGo": [
            {"target": "Nobody", "method": "SetActive", "args": [true]},
            {"target": "T", "component": "Kinds", "method": "Fly"},
            {"target": "T", "method": "SetActive", "args": ["yes"]}]}]}
    ]})");
    const std::vector<std::string> expected = {
        "$.objects[1].components[0].OnGo[0].target: no object 'Nobody'",
        "$.objects[1].components[0].OnGo[1].method: Kinds has no method 'Fly' that scenes can call",
        "$.objects[1].components[0].OnGo[2].args: no overload of SceneObject.SetActive takes these 1 argument(s)",
    };
    EXPECT_EQ(problems, expected);
}

TEST(SceneFile, BadJsonIsReportedWithTheFile) {
    testsupport::TestWorld world;
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/Bad.scene.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before LoadFile opens it.
    std::ofstream(path) << "{\"objects\": [ {\"name\": ";
    std::vector<LoadProblem> problems;
    EXPECT_EQ(SceneLoading::LoadFile(path, "Bad", -1, LoadMode::Replace, &problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, path);
    EXPECT_NE(problems[0].message.find("not valid JSON"), std::string::npos);
}

TEST(SceneFile, NumbersBeyondADoubleAndDeepNestingAreRefusedAsBadJson) {
    // The brackets of the last case are balanced, so that text is well-formed JSON and its depth
    // of 100000 is the only reason to refuse it.
    const std::string cases[] = {
        "1E881",  // the parser throws out_of_range here, not parse_error
        R"({"objects": [{"name": "A", "position": [1E881, 0, 0]}]})",
        R"({"objects": [], "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const auto& text : cases) {
        Json doc;
        LoadProblem problem;
        EXPECT_FALSE(ParseJsonDocument(text, "Bad.scene.json", doc, problem)) << text.substr(0, 80);
        EXPECT_EQ(problem.file, "Bad.scene.json");
        // A document that doesn't parse has no inner place to point to, so the path stays at the
        // root.
        EXPECT_EQ(problem.path, "$");
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(problem.message.rfind("not valid JSON", 0), 0u) << problem.message;
    }
    Json doc;
    LoadProblem problem;
    // 1E300 fits a double, though it is far beyond the largest float of about 3.4E38. Parsing
    // accepts it, so a range check for floats is not part of this step.
    ASSERT_TRUE(ParseJsonDocument(R"({"objects": [{"name": "A", "position": [1E300, 0, 0]}]})", "Ok.scene.json", doc,
                                  problem));
    EXPECT_EQ(doc["objects"][0]["name"], "A");
}

TEST(SceneFile, TemplatesInstantiateWithOverridesAndLocalReferences) {
    testsupport::TestWorld world;
    testsupport::TempDir dir;
    // The asset root is shared by the whole process, so it is kept here and put back at the end of
    // the test.
    const std::string oldRoot = Assets::Root();
    std::filesystem::create_directories(dir.path() + "/templates");
    std::filesystem::copy(oldRoot + "/config", dir.path() + "/config",
                          std::filesystem::copy_options::recursive);
    // References inside a template are local to each copy: "Tip" is the child of the same copy,
    // and "." written on the child means the copy's root object, not the child.
    std::ofstream(dir.path() + "/templates/Pair.template.json") << R"({"name": "Pair",
        "components": [{"type": "Kinds", "count": 1, "marker": "Tip"}],
        "children": [{"name": "Tip", "position": [0, 1, 0], "components": [{"type": "Kinds", "other": "."}]}]})";
    Assets::SetRoot(dir.path());
    // An override names a component type and then its fields. Its "Goal" reaches an object of the
    // scene outside the template, unlike references written in the template itself.
    world.Load(R"({"objects": [
        {"name": "Goal"},
        {"template": "Pair", "name": "First", "position": [10, 0, 0],
         "overrides": {"": {"Kinds": {"count": 5, "other": "Goal"}}}},
        {"template": "Pair", "name": "Second"}
    ]})");
    auto* first = world.engine().FindSceneObject("First")->GetComponent<Kinds>();
    auto* second = world.engine().FindSceneObject("Second")->GetComponent<Kinds>();
    EXPECT_EQ(first->count, 5);
    // The second copy keeps the template's count of 1, so overriding the first has not changed the
    // template they share.
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(first->other->GetName(), "Goal");
    // Tip sits at (0, 1, 0) below a root placed at (10, 0, 0), which gives (10, 1, 0) and shows
    // that marker found the first copy's own child.
    EXPECT_EQ(first->marker->GetPosition(), Vector3(10, 1, 0));
    EXPECT_EQ(first->marker->GetSceneObject().GetComponent<Kinds>()->other.Get(), &first->GetSceneObject());
    EXPECT_EQ(second->marker->GetSceneObject().GetComponent<Kinds>()->other.Get(), &second->GetSceneObject());

    // Copies the template straight into the running world. The given position goes to the root, so
    // Tip ends at (0, 0, 7) + (0, 1, 0) = (0, 1, 7).
    SceneObject* spawned = SceneLoader::CopyTemplate("Pair", Vector3(0, 0, 7), Quaternion(1, 0, 0, 0));
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->ActiveInHierarchy());
    EXPECT_EQ(spawned->GetTransform().Find("Tip")->GetPosition(), Vector3(0, 1, 7));
    // A name that yields no template gives null and no exception, so callers have to test the
    // result.
    EXPECT_EQ(SceneLoader::CopyTemplate("../etc/passwd", Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
    Assets::SetRoot(oldRoot);
}
