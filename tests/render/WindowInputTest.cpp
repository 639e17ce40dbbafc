// Window events reach the engine's input service, the interface and the
// application notifications as the mapping says.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/os/Device.h"
#include "platform/ui/Button.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"
#include "support/TestWorld.h"

namespace {

// Only the scancode is filled in and the key symbol stays zero, so the tests hold for a mapping by
// physical key, whatever the keyboard layout.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL_Event is a union: the fields written must belong to the type that was set, here the button
// member.
SDL_Event MouseEvent(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The relative fields xrel and yrel stay zero, so movement has to come from the difference between
// successive positions.
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The meaning of a and b depends on the event; for SDL_WINDOWEVENT_SIZE_CHANGED they are the new
// width and height.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// The keys in held go down together before a single frame, and the two floats are the axis values
// expected after it.
struct AxisCase {
    const char* what;
    std::vector<SDL_Scancode> held;
    float horizontal;
    float vertical;
};

TEST(WindowInput, MovementKeysDriveTheAxes) {
    const AxisCase cases[] = {
        {"W", {SDL_SCANCODE_W}, 0, 1},
        {"S", {SDL_SCANCODE_S}, 0, -1},
        {"A", {SDL_SCANCODE_A}, -1, 0},
        {"D", {SDL_SCANCODE_D}, 1, 0},
        {"up arrow", {SDL_SCANCODE_UP}, 0, 1},
        {"left arrow", {SDL_SCANCODE_LEFT}, -1, 0},
        {"W and D", {SDL_SCANCODE_W, SDL_SCANCODE_D}, 1, 1},
        {"W and S cancel", {SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0},
        {"down arrow and right arrow", {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, 1, -1},
    };
    // A new world and a new WindowInput for each case keep held keys from leaking into the next
    // one.
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestWorld w;
        platform::WindowInput input(w.engine());
        for (SDL_Scancode k : c.held) input.Handle(KeyEvent(k, true));
        // Handle takes in the event, and the frame that follows makes it visible to Input. The
        // axis is expected at its full value after this one frame, with no ramp.
        w.Frame();
        EXPECT_FLOAT_EQ(platform::Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(platform::Input::GetAxis("Vertical"), c.vertical);
        for (SDL_Scancode k : c.held) input.Handle(KeyEvent(k, false));
        w.Frame();
        EXPECT_FLOAT_EQ(platform::Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_FLOAT_EQ(platform::Input::GetAxis("Vertical"), 0.0f);
    }
}

struct ButtonCase {
    SDL_Scancode key;
    const char* button;
};

// Each key goes through press, auto-repeat and release with a frame after each step, because
// GetButtonDown and GetButtonUp describe the latest frame while GetButton describes the held
// state.
TEST(WindowInput, ActionKeysHoldTheirButtons) {
    const ButtonCase cases[] = {{SDL_SCANCODE_LSHIFT, "Run"}, {SDL_SCANCODE_RSHIFT, "Run"},
                                {SDL_SCANCODE_SPACE, "Jump"}, {SDL_SCANCODE_C, "Crouch"}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        testsupport::TestWorld w;
        platform::WindowInput input(w.engine());
        input.Handle(KeyEvent(c.key, true));
        w.Frame();
        EXPECT_TRUE(platform::Input::GetButtonDown(c.button));
        input.Handle(KeyEvent(c.key, true, /*repeat=*/true));
        w.Frame();
        EXPECT_TRUE(platform::Input::GetButton(c.button));
        EXPECT_FALSE(platform::Input::GetButtonDown(c.button)) << "a key's auto-repeat is not a new press";
        input.Handle(KeyEvent(c.key, false));
        w.Frame();
        EXPECT_TRUE(platform::Input::GetButtonUp(c.button));
        EXPECT_FALSE(platform::Input::GetButton(c.button));
    }
}

// Anchor and pivot are both [0, 1], so the 100 x 100 button sits in the top-left corner of the 800
// x 600 screen. The test relies on (50, 50) hitting it and (400, 300) missing it.
const char* kButtonScene = R"({"objects": [
  {"name": "C", "components": [{"type": "UiRect"}, {"type": "Canvas", "screenSize": [800, 600], "referenceResolution": [0, 0]}], "children": [
    {"name": "Pause", "components": [{"type": "UiRect", "minAnchor": [0, 1], "maxAnchor": [0, 1], "pivot": [0, 1], "sizeAdjust": [100, 100]},
      {"type": "Image"}, {"type": "Button"}]}]}]})";

TEST(WindowInput, TheLeftButtonAttacksInTheLevelAndClicksTheInterface) {
    testsupport::TestWorld w;
    // The device, the canvas and the WindowInput must agree on 800 x 600, or a window position
    // would not land on the same spot of the interface.
    w.engine().Service<platform::Device>().SetScreenSize(800, 600);
    w.Load(kButtonScene);
    w.Frame();
    int clicks = 0;
    auto* button = w.engine().FindSceneObject("C")->GetTransform().Find("Pause")->GetSceneObject().GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.AddListener([&] { ++clicks; });
    platform::WindowInput input(w.engine());
    input.SetWindowSize(800, 600);

    // Window pixels count from the top: (50, 50) is inside the top-left button.
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, true, 50, 50));
    w.Frame();
    // A press on the interface is kept from the attack button, while the plain mouse button still
    // reports it. The height is flipped: 600 - 50 = 550.
    EXPECT_FALSE(platform::Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(platform::Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(platform::Input::mousePosition().y, 550.0f) << "the engine's Y grows upwards";
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, false, 50, 50));
    w.Frame();
    EXPECT_EQ(clicks, 1) << "released over the button it went down on";

    // The middle of the screen is clear of the button, so this press counts as an attack and the
    // click count stays at 1.
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, true, 400, 300));
    w.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(platform::Input::GetButtonDown("Fire1"));
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, false, 400, 300));
    w.Frame();
    EXPECT_TRUE(platform::Input::GetButtonUp("Fire1"));
}

TEST(WindowInput, MiddleDragMovesTheMouseWithItsButtonHeld) {
    testsupport::TestWorld w;
    platform::WindowInput input(w.engine());
    input.SetWindowSize(800, 600);
    // This first motion gives the mouse a known start, and the frame after it uses up that move.
    // The next frame then sees just the 50 pixels from 100 to 150.
    input.Handle(Motion(100, 100));
    w.Frame();
    input.Handle(MouseEvent(SDL_BUTTON_MIDDLE, true, 100, 100));
    input.Handle(Motion(150, 100));
    w.Frame();
    EXPECT_TRUE(platform::Input::GetMouseButton(2));
    EXPECT_NEAR(platform::Input::GetAxis("Mouse X"), 50 * platform::InputSystem::kMouseAxisScale, 1e-5f);
    input.Handle(MouseEvent(SDL_BUTTON_MIDDLE, false, 150, 100));
    w.Frame();
    EXPECT_FALSE(platform::Input::GetMouseButton(2));
}

// One press, drag and release of the left button is followed as one touch through Began, Moved and
// Ended.
TEST(WindowInput, InPhoneModeTheMouseIsAFinger) {
    testsupport::TestWorld w;
    platform::WindowInput input(w.engine());
    input.SetWindowSize(800, 600);
    input.SetPhoneMode(true);
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, true, 100, 500));
    w.Frame();
    ASSERT_EQ(platform::Input::touchCount(), 1);
    EXPECT_EQ(platform::Input::GetTouch(0).phase, platform::TouchStage::Began);
    // 500 pixels down a 600 pixel window is 100 up from the bottom.
    EXPECT_FLOAT_EQ(platform::Input::GetTouch(0).position.y, 100.0f);
    EXPECT_FALSE(platform::Input::GetButtonDown("Fire1"));
    input.Handle(Motion(160, 480));
    w.Frame();
    ASSERT_EQ(platform::Input::touchCount(), 1);
    EXPECT_EQ(platform::Input::GetTouch(0).phase, platform::TouchStage::Moved);
    EXPECT_FLOAT_EQ(platform::Input::GetTouch(0).deltaPosition.x, 60.0f);
    input.Handle(MouseEvent(SDL_BUTTON_LEFT, false, 160, 480));
    w.Frame();
    EXPECT_EQ(platform::Input::GetTouch(0).phase, platform::TouchStage::Ended);
    // The ended touch stays readable for one frame, so it takes another before the count drops to
    // 0.
    w.Frame();
    EXPECT_EQ(platform::Input::touchCount(), 0);
}

TEST(WindowInput, TouchesArriveAsRawTouchesInScreenPixels) {
    testsupport::TestWorld w;
    platform::WindowInput input(w.engine());
    // SDL gives finger positions as fractions of the window, so the size is needed to get pixels:
    // 0.25 * 1000 = 250 across, and (1 - 0.2) * 500 = 400 up from the bottom.
    input.SetWindowSize(1000, 500);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 12345;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.2f;
    input.Handle(e);
    w.Frame();
    ASSERT_EQ(platform::Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(platform::Input::GetTouch(0).position.x, 250.0f);
    EXPECT_FLOAT_EQ(platform::Input::GetTouch(0).position.y, 400.0f);
    // SDL's id 12345 is outside the engine's range and has to be replaced by a small one. The
    // lower bound of 1 means finger 0 is not handed out here.
    const int finger = platform::Input::GetTouch(0).fingerId;
    EXPECT_GE(finger, 1);
    EXPECT_LE(finger, 9) << "the engine tracks fingers 0..9";
    // The event keeps its fingerId, which is what ties the release to the earlier touch.
    e.type = SDL_FINGERUP;
    input.Handle(e);
    w.Frame();
    EXPECT_EQ(platform::Input::GetTouch(0).phase, platform::TouchStage::Ended);
    // Released fingers are reused; more fingers than the engine tracks are left out.
    for (int i = 0; i < 12; ++i) {
        SDL_Event down{};
        down.type = SDL_FINGERDOWN;
        down.tfinger.fingerId = 1000 + i;
        down.tfinger.x = 0.5f;
        down.tfinger.y = 0.5f;
        input.Handle(down);
    }
    // Twelve new fingers compete for the ids 1 to 9, so three are dropped. The count reaches 9
    // only if the finger released above has given its id back.
    w.Frame();
    EXPECT_EQ(platform::Input::touchCount(), 9);
}

// Writes down the pause and focus callbacks in the order they arrive, so a test can compare the
// whole sequence, including calls that should not have been repeated.
class LifeCycleProbe : public platform::Component {
public:
    std::vector<std::string> calls;
    void OnAppPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnAppFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
    static void Describe(platform::TypeBuilder<LifeCycleProbe>&) {}
};

TEST(WindowInput, WindowAndAppEventsBecomePauseAndFocusAndResizeTheScreen) {
    // The registry is reached statically and does not belong to a test world, so the name may
    // already be there when the test is repeated in one process. Registering has to come before
    // Load, which names the type.
    if (!platform::TypeRegistry::Find("WindowLifeCycleProbe"))
        platform::RegisterComponent<LifeCycleProbe>("WindowLifeCycleProbe");
    testsupport::TestWorld w;
    w.Load(R"({"objects": [{"name": "P", "components": [{"type": "WindowLifeCycleProbe"}]}]})");
    w.Frame();
    auto* probe = w.engine().FindSceneObject("P")->GetComponent<LifeCycleProbe>();
    platform::WindowInput input(w.engine());
    // W is never released by a key event, so the zero axis below can only come from the loss of
    // focus.
    input.Handle(KeyEvent(SDL_SCANCODE_W, true));
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The second loss in a row must not be passed on: the list below holds a single "blur".
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    w.Frame();
    EXPECT_FLOAT_EQ(platform::Input::GetAxis("Vertical"), 0.0f) << "keys are let go when the window loses focus";
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event app{};
    app.type = SDL_APP_WILLENTERBACKGROUND;
    input.Handle(app);
    app.type = SDL_APP_DIDENTERFOREGROUND;
    input.Handle(app);
    input.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    input.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    // No frame runs between the focus gain and this check, so the callbacks must be made within
    // Handle itself. Going to the background and minimizing both read as "pause", and their
    // opposites as "resume".
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"blur", "focus", "pause", "resume", "pause", "resume"}));

    // The result tells the caller about the resize, and the device already has the new size when
    // Handle returns, without a frame.
    const platform::WindowEventResult r = input.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 900, 400));
    EXPECT_TRUE(r.resized);
    EXPECT_EQ(w.engine().Service<platform::Device>().ScreenWidth(), 900);
    EXPECT_EQ(w.engine().Service<platform::Device>().ScreenHeight(), 400);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(input.Handle(quit).quit);
}

// The real event path: SDL's queue of an actual (offscreen-driver) window.
TEST(WindowInput, EventsPostedToARealWindowReachTheInput) {
    // SDL picks its video driver when video starts up, so the hint has to be set before the window
    // is opened.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    platform::Window window;
    platform::WindowOptions o;
    o.hidden = true;
    // Input needs no drawing, so the test does not depend on a GL context.
    o.withGl = false;
    std::string error;
    ASSERT_TRUE(window.Open(o, error)) << error;
    EXPECT_EQ(window.DriverName(), "offscreen");
    testsupport::TestWorld w;
    platform::WindowInput input(w.engine());
    // Opening a window can queue events of its own. They are handled first, since a focus loss
    // arriving after the keys would let them go again.
    SDL_Event drain;
    while (window.Poll(drain)) input.Handle(drain);
    SDL_Event key = KeyEvent(SDL_SCANCODE_D, true);
    // SDL_PushEvent copies the event into the queue and returns 1 on success; 0 means it was
    // filtered out and a negative value is an error.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event jump = KeyEvent(SDL_SCANCODE_SPACE, true);
    ASSERT_EQ(SDL_PushEvent(&jump), 1);
    SDL_Event e;
    while (window.Poll(e)) input.Handle(e);
    // Both keys were taken in before this one frame, so the axis and the jump press show up
    // together.
    w.Frame();
    EXPECT_FLOAT_EQ(platform::Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(platform::Input::GetButtonDown("Jump"));
    window.Close();
}

}  // namespace
