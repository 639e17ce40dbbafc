// Rectangle layout: anchors, pivots, canvas scaling.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
// Builds small canvas hierarchies in code and compares the computed rectangles and scale factors
// with figures worked out by hand. A table covers anchor and pivot combinations under one parent,
// a nested pair follows a rectangle from local to canvas to screen units, and the last test
// changes how the scale is matched. No frame is run: the results are computed when asked for, from
// the fields as they stand.
struct Case {
    const char* name;
    // Size is added to the span between the anchors, so a negative size gives margins when the
    // anchors are apart.
    Vector2 minAnchor, maxAnchor, pivot, position, size;
    Rect expected;  // canvas units inside a 1000 x 500 parent at (0, 0)
};
}  // namespace

TEST(UiLayout, AnchorsAndPivotsPlaceTheRectangleInsideItsParent) {
    testsupport::TestWorld world;
    SceneObject& root = SceneObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    // Equal screen and reference sizes keep the scale at 1.
    canvas.screenSize = {1000, 500};
    canvas.referenceResolution = {1000, 500};
    root.AddComponent<UiRect>();
    const Case cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {895, 445, 100, 50}},
        {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 980, 490}},
        {"horizontal band at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 420, 1000, 80}},
    };
    // For the stretched case the width is 1000 - 20 = 980, and centring it on 500 gives x = 500 -
    // 490 = 10. The top-right case ends 5 short of the edge: 1000 - 5 - 100 = 895.
    for (const Case& c : cases) {
        SceneObject& go = SceneObject::Create(c.name);
        go.GetTransform().SetParent(&root.GetTransform());
        auto& rt = go.AddComponent<UiRect>();
        rt.minAnchor = c.minAnchor;
        rt.maxAnchor = c.maxAnchor;
        rt.pivot = c.pivot;
        rt.offsetFromAnchor = c.position;
        rt.sizeAdjust = c.size;
        EXPECT_EQ(rt.CanvasRect(), c.expected) << c.name;
    }
}

TEST(UiLayout, NestedElementsAndCanvasScaleGiveScreenPixels) {
    testsupport::TestWorld world;
    SceneObject& root = SceneObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1000, 500};
    canvas.screenSize = {2000, 1000};  // twice the reference in both axes
    canvas.matchWidthOrHeight = 0.5f;
    root.AddComponent<UiRect>();
    // Width and height ratios are both 2, so the match setting makes no difference here.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);

    SceneObject& panel = SceneObject::Create("Panel");
    panel.GetTransform().SetParent(&root.GetTransform());
    auto& p = panel.AddComponent<UiRect>();
    p.minAnchor = p.maxAnchor = {0, 0};
    p.pivot = {0, 0};
    p.offsetFromAnchor = {100, 100};
    p.sizeAdjust = {200, 100};

    SceneObject& button = SceneObject::Create("Button");
    button.GetTransform().SetParent(&panel.GetTransform());
    auto& b = button.AddComponent<UiRect>();
    b.minAnchor = b.maxAnchor = {1, 1};
    b.pivot = {1, 1};
    b.sizeAdjust = {50, 20};

    // Hung from the panel's top-right corner: 200 - 50 = 150 and 100 - 20 = 80.
    EXPECT_EQ(b.LocalRect(), (Rect{150, 80, 50, 20}));
    // The panel's own offset of 100 is added on both axes.
    EXPECT_EQ(b.CanvasRect(), (Rect{250, 180, 50, 20}));
    // Position and size are both multiplied by the scale of 2.
    EXPECT_EQ(b.WorldRect(), (Rect{500, 360, 100, 40}));
    EXPECT_EQ(b.RootCanvas(), &canvas);
}

TEST(UiLayout, MatchingWidthOrHeightOnAWiderScreen) {
    testsupport::TestWorld world;
    SceneObject& root = SceneObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.screenSize = {2340, 1080};
    canvas.matchWidthOrHeight = 1.0f;
    // A match of 1 follows height alone: 1080 / 1080.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.CanvasSize().x, 2340.0f);
    canvas.matchWidthOrHeight = 0.0f;
    // A match of 0 follows width alone, about 1.219, which leaves a canvas only about 886 units
    // high.
    EXPECT_NEAR(canvas.ScaleFactor(), 2340.0f / 1920.0f, 1e-5f);
    EXPECT_NEAR(canvas.CanvasSize().y, 1080.0f * 1920.0f / 2340.0f, 1e-2f);
}
