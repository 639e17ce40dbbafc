// Collider authoring: the scene-file command and the component's operations
// on a loaded scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/story/GenerateColliders.h"
#include "platform/core/Reflection.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored, so a comparison with kLevel is byte for byte. A path
// that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates a file that is already there. The folder must exist, because a failed open goes
// unreported. The stream closes on return, so the command reads a complete file afterwards.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The components of the object at `path` (names joined by '/', nesting only).
const nlohmann::json* Components(const nlohmann::json& doc, const std::string& path) {
    // `doc` is const, so operator[] needs the "objects" key to be there; a test may only pass a
    // document that has it. The returned pointer points into `doc`, which has to outlive it.
    const nlohmann::json* list = &doc["objects"];
    const nlohmann::json* found = nullptr;
    std::stringstream ss(path);
    std::string name;
    // One round per path part. For "Level/Hidden/Inner" the first round finds Level in the top
    // list and moves to its children, the second does the same with Hidden, and the third finds
    // Inner.
    while (std::getline(ss, name, '/')) {
        found = nullptr;
        // The loop runs on after a match, so among siblings with the same name the last one wins.
        // Names in a test scene are best kept unique within a list.
        for (const auto& o : *list)
            if (o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        if (found->contains("children")) list = &(*found)["children"];
    }
    // Null stands both for a path that leads nowhere and for an object without a "components" key.
    // A test that has to tell the two apart must look at the document itself.
    return found && found->contains("components") ? &(*found)["components"] : nullptr;
}

// Null gives an empty list, so a missing object shows up as a failed comparison and not as a
// crash. The order is that of the file, which lets the tests check that a new collider comes after
// the components already there.
std::vector<std::string> TypesOf(const nlohmann::json* components) {
    std::vector<std::string> out;
    if (components)
        for (const auto& c : *components) out.push_back(c["type"].get<std::string>());
    return out;
}

// Each object stands for one rule. Wall has a renderer and no collider, Crate already has a
// collider, Hidden is inactive, Inner is active itself but sits below Hidden, and Sign has no
// renderer. Pillar lies in the top list and joins Level through its "parent" key, while Outside
// has no tie to Level at all.
const char* kLevel = R"({"objects": [
  {"name": "Level", "components": [{"type": "GenerateColliders"}], "children": [
    {"name": "Wall", "components": [{"type": "MeshRenderer", "mesh": "WallMesh"}]},
    {"name": "Crate", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}], "children": [
      {"name": "Inner", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Sign", "components": [{"type": "Text"}]}]},
  {"name": "Pillar", "parent": "Level", "components": [{"type": "MeshRenderer"}]},
  {"name": "Outside", "components": [{"type": "MeshRenderer"}]}
]})";

// gtest builds a new fixture for each test, so every test gets its own world, log and temporary
// folder. Nothing exists at Out() until a command writes it, which the refusal test depends on.
class GenerateCollidersFile : public ::testing::Test {
protected:
    std::string In() const { return dir.path() + "/Level.scene.json"; }
    std::string Out() const { return dir.path() + "/Level.colliders.scene.json"; }
    testsupport::TestWorld world;
    testsupport::TempDir dir;
};

}  // namespace

// Runs the command on kLevel and goes through its objects one by one, then checks the log. The
// marker on Level limits the work to Level's descendants.
TEST_F(GenerateCollidersFile, AddsMeshCollidersUnderTheMarkedObjectAndWritesANewFile) {
    WriteText(In(), kLevel);
    ASSERT_EQ(game::GenerateCollidersCommand(In(), Out()), 0);
    EXPECT_EQ(ReadText(In()), kLevel) << "the input is left as it was";

    const auto doc = nlohmann::json::parse(ReadText(Out()));
    const nlohmann::json* wall = Components(doc, "Wall");
    EXPECT_EQ(wall, nullptr) << "paths are nested";
    wall = Components(doc, "Level/Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(TypesOf(wall), (std::vector<std::string>{"MeshRenderer", "MeshCollider"}));
    // Index 1 is the new collider, since it is appended behind the renderer. Its "mesh" is the
    // name the renderer carried.
    EXPECT_EQ((*wall)[1]["mesh"], "WallMesh") << "the collider uses the renderer's mesh";
    // A collider of another kind is enough to leave the object as it is.
    EXPECT_EQ(TypesOf(Components(doc, "Level/Crate")), (std::vector<std::string>{"MeshRenderer", "BoxCollider"}));
    EXPECT_EQ(TypesOf(Components(doc, "Level/Hidden")), std::vector<std::string>{"MeshRenderer"});
    // Inner has no "active": false of its own; it is skipped because its parent is inactive.
    EXPECT_EQ(TypesOf(Components(doc, "Level/Hidden/Inner")), std::vector<std::string>{"MeshRenderer"});
    EXPECT_EQ(TypesOf(Components(doc, "Pillar")), (std::vector<std::string>{"MeshRenderer", "MeshCollider"}))
        << "a child by its parent reference counts as a descendant";
    EXPECT_EQ(TypesOf(Components(doc, "Outside")), std::vector<std::string>{"MeshRenderer"});
    EXPECT_TRUE(TypesOf(Components(doc, "Level")).empty()) << "the GenerateColliders component is dropped";

    // Count looks for the exact line and CountContaining for a part of it. The two exact lines
    // plus a total of 2 show that no third object was logged.
    EXPECT_EQ(world.log().Count("Add MeshCollider To Object Named Wall"), 1u);
    EXPECT_EQ(world.log().Count("Add MeshCollider To Object Named Pillar"), 1u);
    EXPECT_EQ(world.log().CountContaining("Add MeshCollider To Object Named "), 2u);
}

// The renderers here name no mesh, so the asset name has to come from the Mesh component beside
// them. No object carries the marker, so both objects are reached through the scan of the whole
// scene.
TEST_F(GenerateCollidersFile, TheColliderTakesTheAssetTheObjectsMeshDraws) {
    WriteText(In(), R"({"objects": [
        {"name": "Bars", "components": [{"type": "Mesh", "shape": "TriangleMesh", "mesh": "CellBars"}, {"type": "MeshRenderer"}]},
        {"name": "Box", "components": [{"type": "Mesh", "shape": "Box"}, {"type": "MeshRenderer"}]}]})");
    ASSERT_EQ(game::GenerateCollidersCommand(In(), Out()), 0);
    const nlohmann::json doc = nlohmann::json::parse(ReadText(Out()));
    const nlohmann::json* bars = Components(doc, "Bars");
    ASSERT_NE(bars, nullptr);
    // Index 2, because Mesh and MeshRenderer come first.
    EXPECT_EQ((*bars)[2]["type"], "MeshCollider");
    EXPECT_EQ((*bars)[2]["mesh"], "CellBars");
    const nlohmann::json* box = Components(doc, "Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)[2]["type"], "MeshCollider");
    // A Box shape names no asset, so the collider is still added but the "mesh" key is left out
    // rather than written empty.
    EXPECT_FALSE((*box)[2].contains("mesh"));
}

// With no GenerateColliders in the scene, the top-level objects themselves are candidates. B stays
// unchanged because a SphereCollider counts as a collider just as a BoxCollider does.
TEST_F(GenerateCollidersFile, WithoutAMarkedObjectTheWholeSceneIsScanned) {
    WriteText(In(), R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer"}]},
        {"name": "B", "components": [{"type": "MeshRenderer"}, {"type": "SphereCollider"}]}]})");
    ASSERT_EQ(game::GenerateCollidersCommand(In(), Out()), 0);
    const auto doc = nlohmann::json::parse(ReadText(Out()));
    EXPECT_EQ(TypesOf(Components(doc, "A")), (std::vector<std::string>{"MeshRenderer", "MeshCollider"}));
    EXPECT_EQ(TypesOf(Components(doc, "B")), (std::vector<std::string>{"MeshRenderer", "SphereCollider"}));
}

TEST_F(GenerateCollidersFile, RefusesBadPathsAndBadScenesWithoutWritingAnything) {
    const std::string existing = dir.path() + "/Existing.scene.json";
    WriteText(existing, "{}");
    const std::string broken = dir.path() + "/Broken.scene.json";
    // The text breaks off in the middle of an object, so it fails as JSON before it can be judged
    // as a scene.
    WriteText(broken, "{\"objects\": [ {\"name\": ");
    const std::string notScene = dir.path() + "/NotScene.scene.json";
    WriteText(notScene, R"({"things": []})");
    const std::string circle = dir.path() + "/Circle.scene.json";
    // A and B name each other as parent, so following the parents would never end.
    WriteText(circle, R"({"objects": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})");
    const std::string badComponent = dir.path() + "/BadComponent.scene.json";
    // Valid JSON and a valid object list; only the component is wrong, as it has no "type".
    WriteText(badComponent, R"({"objects": [{"name": "A", "components": [{"mesh": 3}]}]})");
    WriteText(In(), kLevel);

    // `reason` is a part of the logged line, not the whole of it.
    struct Case {
        std::string in, out, reason;
    };
    // Each row has one thing wrong. Rows with a bad output path use the good input, and rows with
    // a bad scene write to the free path Out(). The first row passes the input as its own output,
    // which is refused because that file already exists.
    const Case cases[] = {
        {In(), In(), "already exists"},
        {In(), existing, "already exists"},
        {In(), dir.path() + "/Level.json", "must be a scene file"},
        {In(), dir.path() + "/missing/Out.scene.json", "does not exist"},
        {dir.path() + "/Nothing.scene.json", Out(), "is not a readable file"},
        {broken, Out(), "Broken.scene.json"},
        {notScene, Out(), "a scene file holds"},
        {circle, Out(), "circle"},
        {badComponent, Out(), "needs a \"type\""},
        {"", Out(), "give the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " -> " + c.out);
        // Without clearing, the error count below would add up over the rows, and a reason logged
        // for an earlier row could satisfy a later one.
        world.log().Clear();
        EXPECT_EQ(game::GenerateCollidersCommand(c.in, c.out), 1);
        EXPECT_EQ(world.log().ErrorCount(), 1u);
        EXPECT_TRUE(world.log().HasContaining(c.reason)) << "expected a line with: " << c.reason;
        // Checked after every row, because a file left at Out() would make the later rows fail
        // with "already exists" instead of their own reason.
        EXPECT_FALSE(fs::exists(Out()));
    }
    // Both files were named as outputs in the table, so their content must have survived the
    // refusals.
    EXPECT_EQ(ReadText(In()), kLevel);
    EXPECT_EQ(ReadText(existing), "{}");
}

// Exercises the component on a loaded scene instead of on a file. The results are read right after
// the call with no frame in between, so the removals have to be visible at once.
TEST(GenerateCollidersComponent, RemoveCollidersClearsActiveObjectsAndRemovesItself) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Block", "components": [{"type": "BoxCollider"}, {"type": "SphereCollider"},
                                         {"type": "GenerateColliders"}], "children": [
          {"name": "Child", "components": [{"type": "BoxCollider"}]},
          {"name": "Off", "active": false, "components": [{"type": "BoxCollider"}]}]}]})");
    world.Frame();
    SceneObject& block = *world.engine().FindSceneObject("Block");
    // The component removes itself during this call, so a pointer to it must not be kept and used
    // afterwards.
    block.GetComponent<game::GenerateColliders>()->RemoveColliders();
    // Asking for the base type Collider finds a collider of any kind, so one null answer covers
    // both the box and the sphere.
    EXPECT_EQ(block.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(block.GetTransform().Find("Child")->GetSceneObject().GetComponent<Collider>(), nullptr);
    EXPECT_NE(block.GetTransform().Find("Off")->GetSceneObject().GetComponent<Collider>(), nullptr)
        << "inactive objects are left alone";
    EXPECT_EQ(block.GetComponent<game::GenerateColliders>(), nullptr);
}

// The counterpart of the file command for live objects: the same rules for existing colliders and
// inactive objects, but the collider's triangles can be checked as well.
TEST(GenerateCollidersComponent, GanerateCollidersAddsAMeshColliderWhereARendererHasNoCollider) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Cell", "components": [{"type": "GenerateColliders"}], "children": [
          {"name": "Bed", "components": [{"type": "Mesh", "shape": "Box", "size": [1, 0.5, 2]}, {"type": "MeshRenderer"}]},
          {"name": "Shapeless", "components": [{"type": "MeshRenderer"}]},
          {"name": "Bars", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
          {"name": "Off", "active": false, "components": [{"type": "MeshRenderer"}]}]}]})");
    world.Frame();
    SceneObject& cell = *world.engine().FindSceneObject("Cell");
    cell.GetComponent<game::GenerateColliders>()->GanerateColliders();
    // Looks a child up by name below Cell. The name must exist, since the result of Find is used
    // without a check.
    auto on = [&](const char* name) { return &cell.GetTransform().Find(name)->GetSceneObject(); };
    const MeshCollider* bed = on("Bed")->GetComponent<MeshCollider>();
    ASSERT_NE(bed, nullptr);
    // The drawn box's triangles: 12, spanning its size.
    EXPECT_EQ(bed->Indices().size(), 36u);
    // Starting at -1 is enough because the expected maxima are positive. The box of size [1, 0.5,
    // 2] is centred on the object, so its top is 0.5 / 2 = 0.25 and its far side 2 / 2 = 1.
    float top = -1.0f, far = -1.0f;
    for (const auto& v : bed->Vertices()) {
        top = std::max(top, v.y);
        far = std::max(far, v.z);
    }
    EXPECT_FLOAT_EQ(top, 0.25f);
    EXPECT_FLOAT_EQ(far, 1.0f);
    EXPECT_NE(on("Shapeless")->GetComponent<MeshCollider>(), nullptr) << "a renderer without a shape still gets one";
    // Shapeless has no Mesh component to take triangles from, so its collider exists but is empty.
    EXPECT_TRUE(on("Shapeless")->GetComponent<MeshCollider>()->Vertices().empty());
    EXPECT_EQ(on("Bars")->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(on("Off")->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(world.log().Count("Add MeshCollider To Object Named Bed"), 1u);
    // Bed and Shapeless make the two lines; Bars already has a collider and Off is inactive.
    EXPECT_EQ(world.log().CountContaining("Add MeshCollider"), 2u);
    EXPECT_EQ(cell.GetComponent<game::GenerateColliders>(), nullptr);
}
