// Extraction of a frame's snapshot from the scenes: what is drawn, where,
// with which camera and light, and the interface in its drawing order.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/MeshHolder.h"
#include "platform/os/Device.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderExtract.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using platform::RenderSnapshot;
using platform::UiItemKind;

// Looks an object up by a path such as "C/Entry": the engine finds the part before the first
// slash, and that object's transform finds the rest. Returns null when either part is missing. The
// tests use the result unchecked, so a wrong path crashes the test.
platform::SceneObject* Find(testsupport::TestWorld& w, const std::string& path) {
    const auto slash = path.find('/');
    // Without a slash the position is npos, and substr then yields the whole path as the name.
    platform::SceneObject* go = w.engine().FindSceneObject(path.substr(0, slash));
    if (go && slash != std::string::npos) {
        platform::Transform* t = go->GetTransform().Find(path.substr(slash + 1));
        go = t ? &t->GetSceneObject() : nullptr;
    }
    return go;
}

// Returns the scene text of one box sized 2 x 4 x 6. The position is pasted in as a JSON array,
// and extra goes straight after the last component, so it has to begin with a comma.
std::string Box(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "Mesh", "shape": "Box", "size": [2, 4, 6]},
              {"type": "MeshRenderer", "color": [0.5, 0.25, 1, 1]})" + extra + "]}";
}

// The tag is what makes this the camera of the frame; a scene without it leaves the snapshot's
// camera marked absent.
const char* kCamera =
    R"({"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera", "verticalFov": 50}]})";

TEST(RenderExtract, DrawsActiveObjectsWithAShapeAndARendererAtTheirPlace) {
    testsupport::TestWorld w;
    // Four of the five top-level entries must stay out of the snapshot: an inactive object, one
    // with its renderer switched off, one without a renderer, and an active child under an
    // inactive parent.
    w.Load(R"({"objects": [)" + Box("Shown", "[1, 2, 3]") + "," +
           R"({"name": "Hidden", "active": false, "components": [{"type": "Mesh"}, {"type": "MeshRenderer"}]},
              {"name": "Off", "components": [{"type": "Mesh"}, {"type": "MeshRenderer", "enabled": false}]},
              {"name": "NoRenderer", "components": [{"type": "Mesh"}]},
              {"name": "Parent", "active": false, "children": [)" + Box("Child", "[0, 0, 0]") + "]}]}");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 640, 360, s);
    ASSERT_EQ(s.draws.size(), 1u);
    const platform::DrawItem& d = s.draws[0];
    // The unit box's corner lands at the object's position plus half its size.
    const glm::vec4 corner = d.model * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    // Position plus half the size on each axis: 1 + 0.5 * 2 = 2, 2 + 0.5 * 4 = 4 and 3 + 0.5 * 6 =
    // 6.
    EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 4.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.material.color.g, 0.25f);
    EXPECT_TRUE(d.material.lit);
    // Six faces of two triangles.
    EXPECT_EQ(d.mesh->TriangleCount(), 12);
}

TEST(RenderExtract, CameraMatricesComeFromTheMainCameraAndFollowTheScreen) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [)" + Box("B", "[0, 0, 0]") + "]}");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 640, 360, s);
    EXPECT_FALSE(s.camera.present) << "no camera tagged MainCamera";

    w.Load(R"({"objects": [)" + Box("B", "[0, 0, 0]") + "," + kCamera + "]}");
    w.Frame();
    auto* cam = Find(w, "Cam")->GetComponent<platform::Camera>();
    // One wide and one tall size. The expected ratios are 360 / 640 = 0.5625 and 600 / 300 = 2, so
    // a projection kept from the earlier size would fail.
    for (const auto [width, height] : {std::pair{640, 360}, std::pair{300, 600}}) {
        ex.Extract(w.engine(), width, height, s);
        ASSERT_TRUE(s.camera.present);
        EXPECT_EQ(s.camera.view, cam->ViewMatrix());
        // x scale over y scale of a perspective matrix is height over width.
        EXPECT_NEAR(s.camera.projection[0][0] / s.camera.projection[1][1],
                    static_cast<float>(height) / static_cast<float>(width), 1e-5f);
        EXPECT_NEAR(s.camera.position.z, -10.0f, 1e-5f);
    }
}

TEST(RenderExtract, TheSunShinesAlongItsForwardAxisAndAScenewithoutOneGetsADefault) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [)" + Box("B", "[0, 0, 0]") + "]}");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 64, 64, s);
    // The scene has no light, yet the snapshot holds one, so a renderer is not left with a black
    // picture.
    ASSERT_EQ(s.lights.size(), 1u);
    EXPECT_LT(s.lights[0].direction.y, 0.0f) << "the default light comes from above";

    w.Load(R"({"objects": [{"name": "Sun", "rotation": [90, 0, 0], "components": [
        {"type": "DirectionalLight", "intensity": 0.5, "shadows": false}]}]})");
    w.Frame();
    ex.Extract(w.engine(), 64, 64, s);
    // Still one light: the scene's sun takes the place of the default and is not added to it. The
    // snapshot is the same object as before, so the extraction must also clear what the last one
    // left.
    ASSERT_EQ(s.lights.size(), 1u);
    // Turning 90 degrees about X takes the forward axis from +Z to -Y.
    EXPECT_NEAR(s.lights[0].direction.y, -1.0f, 1e-5f) << "pitched 90 degrees down";
    EXPECT_FLOAT_EQ(s.lights[0].intensity, 0.5f);
    EXPECT_FALSE(s.lights[0].shadows);
}

TEST(RenderExtract, DynamicMeshesAreDrawnFromTheirOwnStorageWithTheirRenderersColour) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [{"name": "Cone", "position": [0, 1, 0], "components": [{"type": "MeshHolder"},
        {"type": "MeshRenderer", "color": [1, 0, 0, 0.5]}]}, {"name": "Empty", "components": [{"type": "MeshHolder"}]}]})");
    auto* holder = Find(w, "Cone")->GetComponent<platform::MeshHolder>();
    // The scene text cannot supply this mesh, so it is attached here. The object named Empty keeps
    // a holder without one.
    holder->mesh = std::make_shared<platform::DynamicMesh>();
    const platform::Vector3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::uint32_t idx[3] = {0, 1, 2};
    holder->mesh->SetVertices(v, 3);
    holder->mesh->SetTriangles(idx, 3);
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 64, 64, s);
    ASSERT_EQ(s.dynamics.size(), 1u) << "a holder without a mesh draws nothing";
    // The pointers are equal, so the snapshot borrows the vertices and does not copy them. The
    // mesh must stay alive and unchanged for as long as the snapshot is in use.
    EXPECT_EQ(s.dynamics[0].vertices, holder->mesh->Vertices().data());
    EXPECT_EQ(s.dynamics[0].indexCount, 3);
    EXPECT_FLOAT_EQ(s.dynamics[0].color.a, 0.5f);
    // Column 3 of the matrix holds the translation, so this is the object's height of 1.
    EXPECT_FLOAT_EQ(s.dynamics[0].model[3][1], 1.0f);
    EXPECT_TRUE(s.draws.empty()) << "a renderer without a Mesh only colours the dynamic mesh";
}

// The interface: canvases by sorting order, parents before children,
// invisible groups skip their subtree, alphas multiply.
TEST(RenderExtract, InterfaceItemsFollowTheDrawingOrder) {
    testsupport::TestWorld w;
    // Top is listed first but has the higher sorting order, so drawing in file order would give a
    // different result from the one expected below.
    w.Load(R"({"objects": [
      {"name": "Top", "components": [{"type": "UiRect"}, {"type": "Canvas", "sortingOrder": 5, "screenSize": [800, 600]}],
       "children": [{"name": "A", "components": [{"type": "UiRect"}, {"type": "Image", "color": [1, 0, 0, 1]}]}]},
      {"name": "Bottom", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600]}], "children": [
        {"name": "Panel", "components": [{"type": "UiRect"}, {"type": "Image", "color": [0, 1, 0, 1]}, {"type": "UiGroup", "alpha": 0.5}],
         "children": [{"name": "Inner", "components": [{"type": "UiRect"}, {"type": "Image", "color": [0, 0, 1, 0.5]}]}]},
        {"name": "Gone", "components": [{"type": "UiRect"}, {"type": "UiGroup", "alpha": 0}], "children": [
          {"name": "Under", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
        {"name": "Disabled", "components": [{"type": "UiRect"}, {"type": "Image", "enabled": false}]}]}]})");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 800, 600, s);
    // Panel, Inner and A. Under is lost with its group of alpha 0, and Disabled has its image
    // switched off.
    ASSERT_EQ(s.quads.size(), 3u);
    // The ui list carries the drawing order. An entry holds a kind and an index into the list for
    // that kind, which is why the colours below are looked up through it.
    ASSERT_EQ(s.ui.size(), 3u);
    // Bottom canvas (order 0) first: the panel, then its child, then the top canvas.
    EXPECT_FLOAT_EQ(s.quads[static_cast<std::size_t>(s.ui[0].index)].color.g, 1.0f);
    // The image's alpha of 1 times the group's 0.5.
    EXPECT_FLOAT_EQ(s.quads[static_cast<std::size_t>(s.ui[0].index)].color.a, 0.5f);
    EXPECT_FLOAT_EQ(s.quads[static_cast<std::size_t>(s.ui[1].index)].color.b, 1.0f);
    // The child's own 0.5 times the 0.5 of the group on its parent.
    EXPECT_FLOAT_EQ(s.quads[static_cast<std::size_t>(s.ui[1].index)].color.a, 0.25f);
    EXPECT_FLOAT_EQ(s.quads[static_cast<std::size_t>(s.ui[2].index)].color.r, 1.0f);
}

// A locked list entry greys out with its label; the unlock button on it, an
// interactable control, keeps its own colours; an untinted control never changes.
TEST(RenderExtract, AControlThatCannotBeUsedIsDrawnWithItsDisabledTint) {
    testsupport::TestWorld w;
    // Entry is locked and has a tint, Unlock is a usable button inside it, and Plain is locked
    // without a tint.
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600]}], "children": [
        {"name": "Entry", "components": [{"type": "UiRect"}, {"type": "Image", "color": [1, 0.5, 0, 1]},
          {"type": "Button", "interactable": false, "disabledTint": [0.5, 0.5, 0.5, 0.8]}],
         "children": [
          {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Yard", "color": [1, 1, 1, 1]}]},
          {"name": "Unlock", "components": [{"type": "UiRect"}, {"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Button"}],
           "children": [{"name": "Glyph", "components": [{"type": "UiRect"}, {"type": "Image", "color": [1, 1, 1, 1]}]}]}]},
        {"name": "Plain", "components": [{"type": "UiRect"}, {"type": "Image", "color": [0, 0, 1, 1]}, {"type": "Button", "interactable": false}]}]}]})");
    w.Frame();
    platform::RenderExtractor ex;  // no text layout: the label is a faint box in its (tinted) colour
    RenderSnapshot s;
    // Goes through the ui list, so the argument is a place in the drawing order. The reference to
    // the snapshot lets the same lambda serve after the second extraction.
    auto colourAt = [&](std::size_t item) { return s.quads[static_cast<std::size_t>(s.ui[item].index)].color; };
    ex.Extract(w.engine(), 800, 600, s);
    // In order: Entry, Label, Unlock, Glyph, Plain.
    ASSERT_EQ(s.ui.size(), 5u);
    // The tint multiplies channel by channel: 1 * 0.5 = 0.5 for red, 0.5 * 0.5 = 0.25 for green
    // and 1 * 0.8 = 0.8 for alpha.
    EXPECT_FLOAT_EQ(colourAt(0).r, 0.5f);
    EXPECT_FLOAT_EQ(colourAt(0).g, 0.25f);
    EXPECT_FLOAT_EQ(colourAt(0).a, 0.8f);
    EXPECT_FLOAT_EQ(colourAt(1).r, 0.5f) << "the label on the locked entry";
    // A usable control stops the tint it would inherit from the locked entry, for itself and for
    // what lies beneath it.
    EXPECT_FLOAT_EQ(colourAt(2).g, 1.0f) << "the usable unlock button";
    EXPECT_FLOAT_EQ(colourAt(2).a, 1.0f);
    EXPECT_FLOAT_EQ(colourAt(3).r, 1.0f) << "what is on the unlock button";
    EXPECT_FLOAT_EQ(colourAt(4).b, 1.0f) << "no tint set";

    // Once the entry can be used it is drawn as authored.
    Find(w, "C/Entry")->GetComponent<platform::Button>()->SetInteractable(true);
    // No frame runs in between, so the tint is worked out during extraction from the button's
    // present state.
    ex.Extract(w.engine(), 800, 600, s);
    EXPECT_FLOAT_EQ(colourAt(0).g, 0.5f);
    EXPECT_FLOAT_EQ(colourAt(1).r, 1.0f);
}

TEST(RenderExtract, ScrollViewsClipTheirContent) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600], "referenceResolution": [0, 0]}], "children": [
        {"name": "List", "components": [{"type": "UiRect", "sizeAdjust": [200, 100]}, {"type": "ScrollView"}], "children": [
          {"name": "Row", "components": [{"type": "UiRect", "sizeAdjust": [200, 400]}, {"type": "Image"}]}]},
        {"name": "After", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 800, 600, s);
    // The clip opens, the row is drawn, the clip closes, and then the sibling is drawn. Push and
    // pop have to stay paired around the list's content, or later items would be cut to the list's
    // rectangle.
    ASSERT_EQ(s.ui.size(), 4u);
    EXPECT_EQ(s.ui[0].kind, UiItemKind::PushClip);
    EXPECT_EQ(s.ui[1].kind, UiItemKind::Quad);
    EXPECT_EQ(s.ui[2].kind, UiItemKind::PopClip);
    EXPECT_EQ(s.ui[3].kind, UiItemKind::Quad) << "a sibling after the list is not clipped";
    // The clip is the list's own 200 x 100 and not the row's 400 of height.
    EXPECT_FLOAT_EQ(s.ui[0].clip.width, 200.0f);
    EXPECT_FLOAT_EQ(s.ui[0].clip.height, 100.0f);
    // The list is centred on the 800 wide canvas: (800 - 200) / 2 = 300.
    EXPECT_FLOAT_EQ(s.ui[0].clip.x, 300.0f);
}

// A text layout with known results: one 10 x 20 glyph per character and a count of its calls. It
// refuses the text "skip", which lets a test see what the extractor does when a layout declines.
class FixedGlyphs final : public platform::ITextLayout {
public:
    int calls = 0;
    platform::Rect lastRect;
    // On success it appends the glyphs, one run that covers them and one ui entry for the run. On
    // refusal it returns false before touching the snapshot, so the extractor can add its own box
    // in that place.
    bool LayOut(const platform::Text& text, const platform::Rect& rect, float, float alpha,
                platform::RenderSnapshot& s) override {
        ++calls;
        lastRect = rect;
        if (text.text == "skip") return false;
        platform::GlyphRun run;
        run.atlasTexture = 7;
        // Taken before the glyphs are added, so it is the index of this run's first one even when
        // earlier texts have filled part of the list.
        run.first = static_cast<int>(s.glyphs.size());
        run.count = static_cast<int>(text.text.size());
        run.color = text.color;
        run.color.a *= alpha;
        // Glyphs sit 10 units apart: "abc" starts at the rectangle's left edge, then 10 and 20 to
        // the right of it.
        for (int i = 0; i < run.count; ++i) s.glyphs.push_back({{rect.x + 10.0f * i, rect.y, 10, 20}, {0, 0, 0.1f, 0.1f}});
        s.runs.push_back(run);
        // The index is that of the run just added, so this has to follow the push into runs.
        s.ui.push_back({platform::UiItemKind::Glyphs, static_cast<int>(s.runs.size() - 1), {}});
        return true;
    }
};

TEST(RenderExtract, TextsGoThroughTheTextLayoutOrShowAFaintBox) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600]}], "children": [
        {"name": "Label", "components": [{"type": "UiRect", "sizeAdjust": [300, 50]}, {"type": "Text", "text": "abc", "color": [1, 1, 0, 1]}]},
        {"name": "Declined", "components": [{"type": "UiRect"}, {"type": "Text", "text": "skip"}]},
        {"name": "Blank", "components": [{"type": "UiRect"}, {"type": "Text", "text": ""}]}]}]})");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 800, 600, s);
    // With no layout set, Label and Declined get a box, while Blank has nothing to show and adds
    // no item.
    ASSERT_EQ(s.quads.size(), 2u) << "placeholders for the two texts with characters";
    EXPECT_FLOAT_EQ(s.quads[0].color.a, platform::RenderExtractor::kPlaceholderAlpha);
    EXPECT_TRUE(s.runs.empty());

    FixedGlyphs glyphs;
    // The extractor is given an address, so the layout must outlive the extraction that follows.
    ex.SetTextLayout(&glyphs);
    ex.Extract(w.engine(), 800, 600, s);
    // Label and Declined are offered to the layout; the empty text is not passed on at all.
    EXPECT_EQ(glyphs.calls, 2);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_EQ(s.runs[0].count, 3);
    EXPECT_EQ(s.ui[0].kind, UiItemKind::Glyphs);
    EXPECT_EQ(s.ui[1].kind, UiItemKind::Quad) << "a text the layout declines still shows its box";
}

TEST(RenderExtract, InterfaceLayoutFollowsTheScreenSize) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [0, 0]}], "children": [
        {"name": "Bar", "components": [{"type": "UiRect", "minAnchor": [0, 1], "maxAnchor": [1, 1], "pivot": [0.5, 1], "sizeAdjust": [0, 40]}, {"type": "Image"}]},
        {"name": "Corner", "components": [{"type": "UiRect", "minAnchor": [1, 0], "maxAnchor": [1, 0], "pivot": [1, 0], "sizeAdjust": [50, 50]}, {"type": "Image"}]}]}]})");
    auto& device = w.engine().Service<platform::Device>();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    for (const auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The device is told the size before the frame runs, and the extraction gets the same one,
        // so layout and drawing agree on the screen.
        device.SetScreenSize(width, height);
        w.Frame();
        ex.Extract(w.engine(), width, height, s);
        ASSERT_EQ(s.quads.size(), 2u);
        const platform::Rect bar = s.quads[0].rect;
        const platform::Rect corner = s.quads[1].rect;
        // The anchors span 0 to 1 across, and a size adjustment of 0 adds nothing, so the bar is
        // 1280 wide in the first round and 720 in the second.
        EXPECT_FLOAT_EQ(bar.width, static_cast<float>(width)) << "stretched across the top";
        // Y grows upwards, so the top edge is the largest y. Anchors and pivot at 1 hold the bar
        // there.
        EXPECT_FLOAT_EQ(bar.YMax(), static_cast<float>(height));
        // Anchors and pivot share the point (1, 0), so at a width of 1280 the square covers 1230
        // to 1280 and rests on y = 0.
        EXPECT_FLOAT_EQ(corner.XMax(), static_cast<float>(width)) << "pinned to the bottom-right corner";
        EXPECT_FLOAT_EQ(corner.y, 0.0f);
        EXPECT_FLOAT_EQ(corner.width, 50.0f);
    }
}

TEST(NullRenderer, CountsWhatItIsGivenAndItsHashFollowsTheContent) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [)" + Box("A", "[0, 0, 0]") + "," + Box("B", "[3, 0, 0]") + "," + kCamera + "]}");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    platform::NullRenderer r;
    ex.Extract(w.engine(), 320, 200, s);
    r.Render(s);
    EXPECT_EQ(r.Counts().frames, 1);
    EXPECT_EQ(r.Counts().draws, 2);
    // Two boxes of 12 triangles.
    EXPECT_EQ(r.Counts().triangles, 24);
    const auto first = r.LastHash();

    // Another frame passes with nothing changed. The hash must come from what is drawn, not from a
    // frame number or the time.
    w.Frame();
    ex.Extract(w.engine(), 320, 200, s);
    r.Render(s);
    EXPECT_EQ(r.LastHash(), first) << "nothing moved";

    // Moved without running a frame; extraction reads the transform as it stands, so the change
    // shows at once.
    Find(w, "B")->GetTransform().SetPosition({3, 0.5f, 0});
    ex.Extract(w.engine(), 320, 200, s);
    r.Render(s);
    EXPECT_NE(r.LastHash(), first);
    // The frame count runs on over all three Render calls.
    EXPECT_EQ(r.Counts().frames, 3);
}

TEST(MeshComponent, SceneFilesNameTheShapeAndABadOneIsRefusedWithItsPath) {
    testsupport::TestWorld w;
    // An unknown shape name is reported as a problem that mentions the field, so whoever edits the
    // scene can find it.
    const auto problems = w.LoadProblems(R"({"objects": [{"name": "X", "components": [{"type": "Mesh", "shape": "Donut"}]}]})");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("shape"), std::string::npos) << problems[0];

    w.Load(R"({"objects": [{"name": "X", "components": [{"type": "Mesh", "shape": "Capsule", "radius": 0.5, "height": 3}]}]})");
    auto* mesh = Find(w, "X")->GetComponent<platform::Mesh>();
    std::vector<platform::Vector3> vertices;
    std::vector<int> indices;
    mesh->ObjectSpaceTriangles(vertices, indices);
    float top = -1e9f;
    for (const auto& v : vertices) top = std::max(top, v.y);
    // The height of 3 is measured from cap to cap and centred on the origin, which puts the top at
    // 1.5.
    EXPECT_NEAR(top, 1.5f, 1e-3f);
    const auto version = mesh->Data().version;
    // A plain field write tells nobody. The next call to Data() has to notice the difference and
    // build the mesh again.
    mesh->height = 4.0f;
    EXPECT_GT(mesh->Data().version, version) << "a changed capsule is built again";
}

}  // namespace

namespace {

TEST(RenderExtract, ALightBeamIsASeeThroughConeAlongItsObjectsForwardAxis) {
    testsupport::TestWorld w;
    // The object's scale of 5 is there to be ignored: range and angle alone set the beam's size.
    w.Load(R"({"objects": [{"name": "Cam", "position": [0, 3, 0], "rotation": [90, 0, 0], "scale": [5, 5, 5], "components": [
        {"type": "LightBeam", "color": [1, 0.2, 0.2, 1], "spotAngle": 90, "range": 4}]},
        {"name": "Dark", "components": [{"type": "LightBeam", "intensity": 0}]}]})");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 64, 64, s);
    ASSERT_EQ(s.draws.size(), 1u) << "a beam of intensity 0 is not drawn";
    const platform::DrawItem& d = s.draws[0];
    // The beam is drawn as glowing air: unlit, partly transparent and without a shadow.
    EXPECT_FALSE(d.material.lit);
    EXPECT_FALSE(d.castShadows);
    EXPECT_LT(d.material.color.a, 1.0f);
    // The cone's base centre: 4 units along the beam (pitched straight down), unscaled by the object.
    const glm::vec4 base = d.model * glm::vec4(0, 0, 1, 1);
    // From a height of 3 down the range of 4 gives -1. With the object's scale applied it would be
    // 3 - 20 = -17.
    EXPECT_NEAR(base.y, -1.0f, 1e-4f);
    EXPECT_NEAR(base.x, 0.0f, 1e-4f);
    // A rim point: half angle 45 degrees, so the radius equals the range.
    const glm::vec4 rim = d.model * glm::vec4(1, 0, 1, 1);
    // The radius is the range times the tangent of half the spot angle: 4 * tan(45 degrees) = 4.
    EXPECT_NEAR(glm::length(glm::vec3(rim - base)), 4.0f, 1e-4f);
}

}  // namespace

namespace {

TEST(RenderExtract, AnInterfaceElementsScaleIsDrawnAboutItsPivotWithItsChildren) {
    testsupport::TestWorld w;
    // Pulse is stretched unevenly, so a mix-up of the two axes shows. Gone is scaled to 0 with a
    // child beneath it.
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600], "referenceResolution": [0, 0]}], "children": [
        {"name": "Pulse", "scale": [2, 0.5, 1], "components": [{"type": "UiRect", "pivot": [0, 0], "sizeAdjust": [100, 100]}, {"type": "Image"}],
         "children": [{"name": "Icon", "components": [{"type": "UiRect", "minAnchor": [1, 1], "maxAnchor": [1, 1], "sizeAdjust": [20, 20]}, {"type": "Image"}]}]},
        {"name": "Gone", "scale": [0, 0, 1], "components": [{"type": "UiRect"}, {"type": "Image"}], "children": [
          {"name": "Under", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]}]})");
    w.Frame();
    platform::RenderExtractor ex;
    RenderSnapshot s;
    ex.Extract(w.engine(), 800, 600, s);
    ASSERT_EQ(s.quads.size(), 2u) << "an element scaled to nothing hides its children";
    // Laid out at (400, 300) 100 x 100 with its pivot at the bottom-left corner.
    const platform::Rect pulse = s.quads[0].rect;
    // The pivot is the bottom-left corner, so scaling leaves that corner in place and the
    // rectangle grows to the right: 100 * 2 = 200 wide and 100 * 0.5 = 50 high.
    EXPECT_FLOAT_EQ(pulse.x, 400.0f);
    EXPECT_FLOAT_EQ(pulse.y, 300.0f);
    EXPECT_FLOAT_EQ(pulse.width, 200.0f);
    EXPECT_FLOAT_EQ(pulse.height, 50.0f);
    // The child, centred on the parent's top-right corner, follows the scale.
    const platform::Rect icon = s.quads[1].rect;
    // Unscaled, the parent's top-right corner is at (500, 400), which is (100, 100) from the
    // pivot. Scaling makes that offset (200, 50), so the icon's centre lands at (600, 350).
    EXPECT_FLOAT_EQ(icon.Center().x, 600.0f);
    EXPECT_FLOAT_EQ(icon.Center().y, 350.0f);
    // The parent's scale applies to the child's size too: 20 * 2 = 40 and 20 * 0.5 = 10.
    EXPECT_FLOAT_EQ(icon.width, 40.0f);
    EXPECT_FLOAT_EQ(icon.height, 10.0f);
}

}  // namespace
