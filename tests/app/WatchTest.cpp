// --watch PATH:Component.field on a test world: when a line is written, what
// it shows, and how the object is found again.
#include "app/Watch.h"

#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

// A frame lasts 1/60 s, so frame 60 is at 1.00 s. Each test gets a new world, and several step 59
// frames so that the next one lands on a whole second.
class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Load(R"({"objects": [{"name": "HUD", "children": [
            {"name": "Timer", "components": [{"type": "UiRect"}, {"type": "Text", "text": "4:0"}]}]}]})");
    }
    // EXPECT rather than ASSERT, which gtest allows only in functions that return void.
    app::Watch Parse(const std::string& request) {
        app::Watch w;
        std::string error;
        EXPECT_TRUE(app::Watch::Parse(request, w, error)) << error;
        return w;
    }
    // The watch's line after one more frame ("" when it writes none).
    std::string Next(app::Watch& w) {
        // The frame runs before the count is read, so the whole-second flag and the observation
        // belong to the same frame. A text set before the call is seen in it.
        world.Frame();
        const bool wholeSecond = world.engine().FrameCount() % 60 == 0;
        return std::string(w.Observe(world.engine(), wholeSecond));
    }
    // Looked up on each call, so that no reference is kept across a destroyed or reloaded Timer.
    // The object must exist when this is called.
    platform::Text& Timer() { return *world.engine().FindSceneObject("HUD/Timer")->GetComponent<platform::Text>(); }

    testsupport::TestWorld world;
};

// Frame 72 is at 72 / 60 = 1.20 s. Frame 1 gives no line, so the first sighting does not count as
// a change; frame 120 gives one although the text has stood since frame 102.
TEST_F(WatchTest, AFieldIsLoggedEverySecondAndWhenItChanges) {
    app::Watch w = Parse("HUD/Timer:Text.text");
    std::vector<std::string> lines;
    for (int frame = 1; frame <= 150; ++frame) {
        if (frame == 72) Timer().SetText("3:59");
        if (frame == 73) Timer().SetText("3:59");  // the same text again is no change
        if (frame == 102) Timer().SetText("3:58");
        const std::string line = Next(w);
        if (!line.empty()) lines.push_back(std::to_string(frame) + " " + line);
    }
    const std::vector<std::string> expected = {
        "60 tavrel: watch 'HUD/Timer:Text.text' at 1.00 s: 4:0",
        "72 tavrel: watch 'HUD/Timer:Text.text' at 1.20 s: 3:59",
        "102 tavrel: watch 'HUD/Timer:Text.text' at 1.70 s: 3:58",
        "120 tavrel: watch 'HUD/Timer:Text.text' at 2.00 s: 3:58",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(WatchTest, AnObjectIsLookedUpAgainOnWholeSecondsAfterItIsGone) {
    app::Watch w = Parse("HUD/Timer:Text.text");
    world.Frames(59);
    EXPECT_NE(Next(w), "");
    platform::Destroy(world.engine().FindSceneObject("HUD/Timer"));
    for (int i = 0; i < 59; ++i) EXPECT_EQ(Next(w), "") << "between whole seconds";
    EXPECT_EQ(Next(w), "tavrel: watch 'HUD/Timer:Text.text': not found (or inactive, or without Text)");
    world.Load(R"({"objects": [{"name": "HUD", "children": [
        {"name": "Timer", "components": [{"type": "UiRect"}, {"type": "Text", "text": "again"}]}]}]})");
    // The new Timer is there during frames 121 to 179, but the watch stays silent until the lookup
    // of frame 180, at 3.00 s.
    for (int i = 0; i < 59; ++i) EXPECT_EQ(Next(w), "");
    EXPECT_EQ(Next(w), "tavrel: watch 'HUD/Timer:Text.text' at 3.00 s: again");
}

TEST_F(WatchTest, InheritedFieldsAndLongOrControlTextsAreShownOnOneClippedLine) {
    app::Watch colour = Parse("HUD/Timer:Text.color");
    app::Watch text = Parse("HUD/Timer:Text.text");
    Timer().SetText("a\nb\tc" + std::string(300, 'x'));
    world.Frames(59);
    EXPECT_EQ(Next(colour), "tavrel: watch 'HUD/Timer:Text.color' at 1.00 s: (1.00, 1.00, 1.00, 1.00)");
    // Observed directly, because Next would step on to frame 61 and pass false. The clip counts
    // source bytes: the 5 before the run of x plus 195 of it make 200 out of 305. The newline is
    // shown as a backslash and an n, the tab as a question mark.
    const std::string line(text.Observe(world.engine(), true));
    EXPECT_EQ(line, "tavrel: watch 'HUD/Timer:Text.text' at 1.00 s: a\\nb?c" + std::string(195, 'x') +
                        "... (305 bytes)");
}

// A request without a colon watches the object's position, and its line gives the time with one
// decimal instead of two.
TEST_F(WatchTest, PositionWatchesStayOnWholeSeconds) {
    app::Watch w = Parse("HUD");
    EXPECT_FALSE(w.WatchesField());
    for (int i = 0; i < 59; ++i) EXPECT_EQ(Next(w), "");
    EXPECT_EQ(Next(w), "tavrel: watch 'HUD' at 1.0 s: (0.00, 0.00, 0.00)");
}

// No world is loaded here, so Parse judges component and field names by their types alone, whether
// or not a HUD exists. The reasons are matched as substrings.
TEST(WatchRequest, BadRequestsAreRefusedWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "--watch expects PATH or PATH:Component.field"},
        {"HUD:Text", "--watch 'HUD:Text': expected PATH:Component.field"},
        {":Text.text", "expected PATH:Component.field"},
        {"HUD:Text.", "expected PATH:Component.field"},
        {"HUD:.text", "expected PATH:Component.field"},
        {"HUD:Nothing.text", "there is no component type 'Nothing'"},
        {"HUD:Text.size", "the component 'Text' has no field 'size' (fields: text, fontSize, alignment, richText, "
                          "font, color, raycastTarget)"},
        {"HUD:SecurityCode.OnFailed", "the field 'OnFailed' of 'SecurityCode' has no text form"},
    };
    for (const auto& [request, reason] : cases) {
        app::Watch w;
        std::string error;
        EXPECT_FALSE(app::Watch::Parse(request, w, error)) << request;
        EXPECT_NE(error.find(reason), std::string::npos) << request << ": " << error;
    }
}

}  // namespace
