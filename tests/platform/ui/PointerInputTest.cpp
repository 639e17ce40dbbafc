// Pointer input reaches interface clicks: the left mouse button and fingers,
// fed by code or by an input timeline, click the control they were pressed
// and released over.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Feeds mouse and touch input to a canvas with two buttons and counts the clicks that arrive over
// six frames. Each case supplies a function called before every frame, or a timeline that is
// installed on the engine and plays by itself. Build places the buttons with a gap between them
// and hooks up the counters, so one table can cover presses that stay, slide off or start outside.
// Element pins anchors and pivot to the parent's lower-left corner, which lets a rectangle be
// given directly in parent coordinates.
SceneObject& Element(const char* name, Transform* parent, Rect r) {
    SceneObject& go = SceneObject::Create(name);
    go.GetTransform().SetParent(parent);
    auto& rt = go.AddComponent<UiRect>();
    rt.minAnchor = rt.maxAnchor = rt.pivot = {0, 0};
    rt.offsetFromAnchor = {r.x, r.y};
    rt.sizeAdjust = {r.width, r.height};
    return go;
}

// The click listeners hold a reference to this object, so it must stay in place while frames run.
struct Screen {
    Button* left = nullptr;   // 0..100 × 0..100
    Button* right = nullptr;  // 200..300 × 0..100
    int leftClicks = 0, rightClicks = 0;
};

void Build(Screen& s) {
    SceneObject& root = SceneObject::Create("Canvas");
    auto& c = root.AddComponent<Canvas>();
    // A zero reference size gives one canvas unit per pixel, so pointer positions and rectangles
    // use the same numbers.
    c.referenceResolution = {0, 0};
    c.screenSize = {800, 600};
    root.AddComponent<UiRect>();
    SceneObject& l = Element("Left", &root.GetTransform(), {0, 0, 100, 100});
    // The image is what the pointer hits; the button on the same object takes the click.
    l.AddComponent<Image>();
    s.left = &l.AddComponent<Button>();
    SceneObject& r = Element("Right", &root.GetTransform(), {200, 0, 100, 100});
    r.AddComponent<Image>();
    s.right = &r.AddComponent<Button>();
    s.left->onClick.AddListener([&s] { ++s.leftClicks; });
    s.right->onClick.AddListener([&s] { ++s.rightClicks; });
}

struct Case {
    const char* name;
    // Before frame `f` of six.
    std::function<void(int f, Screen&)> feed;
    // Expected number of clicks on each button after all six frames.
    int left, right;
    // Input timeline as JSON, or null when feed alone supplies the input.
    const char* timeline = nullptr;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; failures
// then print the name, not raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The names become test names, so they must be unique and use only letters, digits and
// underscores.
const Case kCases[] = {
    {"mouse_press_clicks_once",
     [](int f, Screen&) {
         // One call is a whole press and release, unlike HoldMouseButton, which needs a later
         // ReleaseMouseButton.
         if (f == 0) Input::SetMousePosition({50, 50}), Input::PressMouseButton(0);
     },
     1, 0},
    {"mouse_held_and_released_over_the_same_button",
     [](int f, Screen&) {
         if (f == 0) Input::SetMousePosition({210, 10}), Input::HoldMouseButton(0);
         // Still within 200..300 by 0..100: moving inside the pressed button keeps the click.
         if (f == 2) Input::SetMousePosition({290, 90});
         if (f == 4) Input::ReleaseMouseButton(0);
     },
     0, 1},
    {"mouse_slid_off_to_another_button_clicks_neither",
     [](int f, Screen&) {
         if (f == 0) Input::SetMousePosition({50, 50}), Input::HoldMouseButton(0);
         // The release lands on the right button, but the press belonged to the left one.
         if (f == 2) Input::SetMousePosition({250, 50});
         if (f == 3) Input::ReleaseMouseButton(0);
     },
     0, 0},
    {"mouse_pressed_outside_and_released_over_a_button",
     [](int f, Screen&) {
         // x = 150 lies in the gap between the buttons, so the press has no owner.
         if (f == 0) Input::SetMousePosition({150, 50}), Input::HoldMouseButton(0);
         if (f == 2) Input::SetMousePosition({50, 50}), Input::ReleaseMouseButton(0);
     },
     0, 0},
    {"right_mouse_button_clicks_nothing",
     [](int f, Screen&) {
         if (f == 0) Input::SetMousePosition({50, 50}), Input::PressMouseButton(1);
     },
     0, 0},
    {"finger_tap_clicks",
     [](int f, Screen&) {
         // Finger numbers need not start at 0.
         if (f == 0) Input::AddTouch(3, {250, 50});
         if (f == 2) Input::EndTouch(3);
     },
     0, 1},
    {"canceled_finger_clicks_nothing",
     [](int f, Screen&) {
         if (f == 0) Input::AddTouch(0, {50, 50});
         // A canceled touch ends over its button yet counts as no release.
         if (f == 2) Input::CancelTouch(0);
     },
     0, 0},
    {"two_fingers_on_two_buttons",
     [](int f, Screen&) {
         // Each finger keeps its own press, so both releases click.
         if (f == 0) Input::AddTouch(0, {50, 50}), Input::AddTouch(1, {250, 50});
         if (f == 2) Input::EndTouch(0), Input::EndTouch(1);
     },
     1, 1},
    {"a_button_that_cannot_be_used_takes_no_click",
     [](int f, Screen& s) {
         if (f == 0) s.left->interactable = false, Input::SetMousePosition({50, 50}), Input::PressMouseButton(0);
     },
     0, 0},
    {"timeline_mouse_press", [](int, Screen&) {}, 1, 0,
     R"({"events": [{"time": 0.02, "mouse": {"position": [40, 60], "press": [0]}}]})"},
    {"timeline_touch_stroke_ending_on_its_button", [](int, Screen&) {}, 0, 1,
     R"({"events": [{"time": 0, "touch": {"finger": 0, "points": [[210, 50], [280, 50]], "duration": 0.03}}]})"},
};

class PointerClicks : public ::testing::TestWithParam<Case> {};

TEST_P(PointerClicks, ClickTheControlPressedAndReleasedOver) {
    const Case& c = GetParam();
    testsupport::TestWorld world;
    world.engine().CreateScene("Test");
    Screen screen;
    Build(screen);
    std::unique_ptr<InputTimeline> timeline;
    if (c.timeline) {
        std::string error;
        timeline = InputTimeline::FromText(c.timeline, error);
        // Stops here with the parser's message, since the next line uses the pointer.
        ASSERT_NE(timeline, nullptr) << error;
        timeline->Install(world.engine());
    }
    // Six frames are 0.1 s, enough for timeline events that end by 0.03 s; feed goes first so that
    // the frame sees its input.
    for (int f = 0; f < 6; ++f) {
        c.feed(f, screen);
        world.Frame();
    }
    EXPECT_EQ(screen.leftClicks, c.left);
    EXPECT_EQ(screen.rightClicks, c.right);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerClicks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
