// Canvas groups, buttons, sliders, hit tests and presses by path.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Exercises groups, buttons, sliders, hit tests, presses by path, sprite loading and state marks
// on small hierarchies made in code or loaded from JSON. This component is the target of a
// scene-bound click: its method is described by name and the type registered, so loaded text can
// refer to both. Element and MakeCanvas lay out rectangles in pixels for the pointer tests. Most
// tests change one setting at a time on the same objects, so the order of their steps matters.
class ClickCounter : public Component {
public:
    int clicks = 0;
    void Count() { ++clicks; }
    static void Describe(TypeBuilder<ClickCounter>& t) { t.Method("Count", &ClickCounter::Count); }
};

// With a null parent the object stays at the root. Anchors and pivot at the lower-left corner make
// r a plain rectangle in the parent's space.
SceneObject& Element(const char* name, Transform* parent, Rect r) {
    SceneObject& go = SceneObject::Create(name);
    if (parent) go.GetTransform().SetParent(parent);
    auto& rt = go.AddComponent<UiRect>();
    rt.minAnchor = rt.maxAnchor = rt.pivot = {0, 0};
    rt.offsetFromAnchor = {r.x, r.y};
    rt.sizeAdjust = {r.width, r.height};
    return go;
}

// Every canvas made here has the same name and covers the same 800 by 600 area, so two of them
// overlap fully.
SceneObject& MakeCanvas() {
    SceneObject& root = SceneObject::Create("Canvas");
    auto& c = root.AddComponent<Canvas>();
    c.referenceResolution = {0, 0};  // one canvas unit per pixel
    c.screenSize = {800, 600};
    root.AddComponent<UiRect>();
    return root;
}

}  // namespace

// Makes the type name usable in the "type" and "component" entries of a loaded scene.
TAVREL_REGISTER_COMPONENT(ClickCounter)

TEST(UiGroups, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
    testsupport::TestWorld world;
    SceneObject& outer = SceneObject::Create("Outer");
    SceneObject& inner = SceneObject::Create("Inner");
    SceneObject& leaf = SceneObject::Create("Leaf");
    inner.GetTransform().SetParent(&outer.GetTransform());
    leaf.GetTransform().SetParent(&inner.GetTransform());
    auto& a = outer.AddComponent<UiGroup>();
    auto& b = inner.AddComponent<UiGroup>();
    a.alpha = 0.5f;
    a.interactable = false;
    b.alpha = 0.5f;
    b.blocksPointer = false;

    // The leaf has no group of its own; it takes 0.5 * 0.5 = 0.25, with one flag cleared by each
    // group above it.
    GroupState s = UiGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.interactable);
    EXPECT_FALSE(s.blocksPointer);

    // Cuts the chain at the inner group: its own alpha and flags count, and the outer group's
    // interactable = false no longer does.
    b.ignoreParentGroups = true;
    s = UiGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_TRUE(s.interactable);
    EXPECT_FALSE(s.blocksPointer);

    // Its ignoreParentGroups goes with it, so the outer group applies again, alone.
    b.SetEnabled(false);  // a disabled group takes no part
    s = UiGroup::Combined(leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksPointer);
}

TEST(UiButton, ClickIsRefusedWhenTheButtonCannotBeUsed) {
    testsupport::TestWorld world;
    SceneObject& panel = SceneObject::Create("Panel");
    SceneObject& go = SceneObject::Create("Button");
    go.GetTransform().SetParent(&panel.GetTransform());
    auto& group = panel.AddComponent<UiGroup>();
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    struct Step {
        const char* why;
        std::function<void()> set;
        bool accepted;
    };
    // The steps build on each other. Each refusal is undone before the next cause is tried, so a
    // refused click has one reason; the inactive-parent step enables the button first for that
    // purpose.
    const Step steps[] = {
        {"usable", [] {}, true},
        {"not interactable", [&] { button.interactable = false; }, false},
        {"interactable again", [&] { button.interactable = true; }, true},
        {"group not interactable", [&] { group.interactable = false; }, false},
        {"group interactable again", [&] { group.interactable = true; }, true},
        {"component disabled", [&] { button.SetEnabled(false); }, false},
        {"enabled, parent inactive", [&] { button.SetEnabled(true); panel.SetActive(false); }, false},
        {"parent active", [&] { panel.SetActive(true); }, true},
    };
    int expected = 0;
    for (const Step& s : steps) {
        s.set();
        EXPECT_EQ(button.Click(), s.accepted) << s.why;
        expected += s.accepted ? 1 : 0;
        // Checked after refusals too: a click that returns false must not have run the listener.
        EXPECT_EQ(clicks, expected) << s.why;
    }
}

TEST(UiButton, BoundAndRunTimeListenersBothRunAndOnlyRunTimeOnesAreRemoved) {
    testsupport::TestWorld world;
    world.Load(R"({"objects": [
        {"name": "Counter", "components": [{"type": "ClickCounter"}]},
        {"name": "Btn", "components": [{"type": "Button", "onClick": [
            {"target": "Counter", "component": "ClickCounter", "method": "Count"}]}]}]})");
    auto* button = world.engine().FindSceneObject("Btn")->GetComponent<Button>();
    auto* counter = world.engine().FindSceneObject("Counter")->GetComponent<ClickCounter>();
    int runtime = 0;
    button->onClick.AddListener([&] { ++runtime; });
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(runtime, 1);
    // Drops the listener added in code; the one bound in the scene stays, so the next click raises
    // only the counter.
    button->onClick.RemoveAllListeners();
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_EQ(runtime, 1);
}

TEST(UiSlider, ValueIsClampedRoundedAndReportedOnlyWhenItChanges) {
    testsupport::TestWorld world;
    auto& slider = SceneObject::Create("S").AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // 3.6 rounds to 4, which is the first value reported.
    slider.SetValue(3.6f);
    slider.SetValue(4.2f);  // rounds to 4 again: no event
    // 25 and -3 are clamped to the range ends, 10 and 0, and each is reported as a change.
    slider.SetValue(25);
    slider.SetValue(-3);
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 0}));
    // Half of the range 0 to 10 gives 5, already whole, so reading the normalized value back gives
    // exactly 0.5.
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 5);
    EXPECT_FLOAT_EQ(slider.GetNormalizedValue(), 0.5f);
}

TEST(UiHitTest, TopmostFirstAndOnlyActiveTargetsThatBlock) {
    testsupport::TestWorld world;
    SceneObject& canvas = MakeCanvas();
    SceneObject& back = Element("Back", &canvas.GetTransform(), {0, 0, 400, 400});
    back.AddComponent<Image>();
    SceneObject& front = Element("Front", &canvas.GetTransform(), {100, 100, 100, 100});
    auto& frontImage = front.AddComponent<Image>();
    SceneObject& child = Element("Child", &back.GetTransform(), {150, 150, 20, 20});
    child.AddComponent<Image>();

    // The point lies in all three: Back covers 0..400, Front 100..200 and Child 150..170 on both
    // axes.
    auto hits = UiPointer::RaycastAll({160, 160});
    ASSERT_EQ(hits.size(), 3u);
    // Front is a later sibling of Back, so it is drawn over Back and its child.
    EXPECT_EQ(hits[0].sceneObject, &front);
    // A child is drawn over its parent, so it comes before Back.
    EXPECT_EQ(hits[1].sceneObject, &child);
    EXPECT_EQ(hits[2].sceneObject, &back);

    // Front drops out of the hits without being hidden.
    frontImage.raycastTarget = false;
    EXPECT_EQ(UiPointer::RaycastAll({160, 160})[0].sceneObject, &child);
    // The group on Back covers Child as well, and Front is already out, so nothing is left to hit.
    back.AddComponent<UiGroup>().blocksPointer = false;
    EXPECT_TRUE(UiPointer::RaycastAll({160, 160}).empty());
    EXPECT_FALSE(UiPointer::IsPointerOverUI({160, 160}));

    // Front is outside Back's group, so it blocks again by itself.
    frontImage.raycastTarget = true;
    EXPECT_TRUE(UiPointer::IsPointerOverUI({150, 150}));
    // Only Back and Child remain under the point, and their group still lets the pointer through.
    front.SetActive(false);
    EXPECT_FALSE(UiPointer::IsPointerOverUI({150, 150}));
    // Inside the canvas but over no image: the canvas itself does not count as interface under the
    // pointer.
    EXPECT_FALSE(UiPointer::IsPointerOverUI({700, 500}));
}

TEST(UiHitTest, HigherSortingOrderCanvasIsOnTopAndPointerClickReachesTheButton) {
    testsupport::TestWorld world;
    SceneObject& lower = MakeCanvas();
    // Despite the variable's name, this canvas ends up on top.
    lower.GetComponent<Canvas>()->sortingOrder = 5;
    SceneObject& upperCanvas = MakeCanvas();
    // Both canvases were created as "Canvas"; the new name tells them apart.
    upperCanvas.SetName("Overlay");
    SceneObject& under = Element("Under", &lower.GetTransform(), {0, 0, 100, 100});
    under.AddComponent<Image>();
    auto& button = under.AddComponent<Button>();
    SceneObject& over = Element("Over", &upperCanvas.GetTransform(), {0, 0, 100, 100});
    over.AddComponent<Image>();

    auto hits = UiPointer::RaycastAll({50, 50});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].sceneObject, &under);  // sorting order 5 beats the later canvas
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Returns the button that took the click, found through the image on the same object.
    EXPECT_EQ(UiPointer::PointerClick({50, 50}), &button);
    EXPECT_EQ(clicks, 1);
}

TEST(UiPressByPath, PressesAnActiveButtonAndExplainsRefusals) {
    testsupport::TestWorld world;
    // No rectangles or images here: pressing by path needs only the active object and its button,
    // not a pointer hit.
    world.Load(R"({"objects": [{"name": "Canvas", "children": [{"name": "Panel", "children": [
        {"name": "NextButton", "components": [{"type": "Button"}]},
        {"name": "Label"}]}]}]})");
    auto* button = world.engine().FindSceneObject("Canvas/Panel/NextButton")->GetComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // An empty string means the press was accepted; otherwise the text gives the reason.
    EXPECT_EQ(UiPress::ByPath("Canvas/Panel/NextButton"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(UiPress::ByPath("Canvas/Panel/Missing").find("no active object"), std::string::npos);
    EXPECT_NE(UiPress::ByPath("Canvas/Panel/Label").find("has no Button"), std::string::npos);
    // The button is found but turned off, which gives a different reason from a missing object.
    button->interactable = false;
    EXPECT_NE(UiPress::ByPath("Canvas/Panel/NextButton").find("not interactable"), std::string::npos);
    button->interactable = true;
    // The button is itself still active and usable, but an inactive parent makes the path count as
    // not found.
    world.engine().FindSceneObject("Canvas/Panel")->SetActive(false);
    EXPECT_NE(UiPress::ByPath("Canvas/Panel/NextButton").find("no active object"), std::string::npos);
    // None of the refused presses reached the listener.
    EXPECT_EQ(clicks, 1);
}

TEST(UiSprite, LoaderAcceptsNamesWithoutFilesAndRefusesUnsafeNames) {
    std::string error;
    // A name with no picture behind it still gives a sprite, which keeps the name and has an empty
    // file path.
    auto s = Assets::Load<Sprite>("ui_missing_picture_for_test", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->GetName(), "ui_missing_picture_for_test");
    EXPECT_EQ(s->FilePath(), "");
    // Cleared so that the text checked below can only come from the second load.
    error.clear();
    // A name that climbs out of its folder gives a null result and an error text.
    EXPECT_FALSE(Assets::Load<Sprite>("../secrets", error));
    EXPECT_FALSE(error.empty());
}

// A lock shows on an entry that cannot be chosen, a tick on one that can, and
// both follow the entry as it is unlocked; a mark under a group follows the
// group's interactable too.
TEST(UiStateMark, AMarkShowsForTheStateOfTheControlAboveIt) {
    testsupport::TestWorld w;
    w.Load(R"({"objects": [
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas"}, {"type": "UiGroup"}], "children": [
        {"name": "Entry", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button", "interactable": false}],
         "children": [
          {"name": "Lock", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "UiStateMark"}]},
          {"name": "Tick", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "UiStateMark", "whenUsable": true}]}]},
        {"name": "Elsewhere", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "UiStateMark", "control": "C/Entry"}]}]}]})");
    // The marks take up the control's state during a frame, so one has to run after loading and
    // after each change below.
    w.Frame();
    // Paths are relative to C. A mark shows or hides by enabling its image, so that flag is what
    // gets read.
    auto image = [&](const char* path) {
        return w.engine().FindSceneObject("C")->GetTransform().Find(path)->GetSceneObject().GetComponent<Image>();
    };
    // Goes through the entry's image only to reach the button on the same object.
    auto* entry = image("Entry")->GetSceneObject().GetComponent<Button>();
    // The entry starts as not interactable: the plain marks show and the whenUsable one is hidden.
    EXPECT_TRUE(image("Entry/Lock")->IsEnabled());
    EXPECT_FALSE(image("Entry/Tick")->IsEnabled());
    EXPECT_TRUE(image("Elsewhere")->IsEnabled()) << "the named control, not a parent";

    entry->SetInteractable(true);
    w.Frame();
    EXPECT_FALSE(image("Entry/Lock")->IsEnabled());
    EXPECT_TRUE(image("Entry/Tick")->IsEnabled());
    EXPECT_FALSE(image("Elsewhere")->IsEnabled());

    // The button's own flag is still true; the group above it alone makes the entry unusable, and
    // the marks switch back.
    w.engine().FindSceneObject("C")->GetComponent<UiGroup>()->interactable = false;
    w.Frame();
    EXPECT_TRUE(image("Entry/Lock")->IsEnabled());
    EXPECT_FALSE(image("Entry/Tick")->IsEnabled());
}
