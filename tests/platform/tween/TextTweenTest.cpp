// Text reveal tweens: typed-in and scrambled, rich-text aware, deterministic.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Seeds the random source, runs one-second text tweens in a test world and compares the shown
// string with the target, frame by frame or at chosen moments. RevealFrames records the text after
// each of 65 frames, so the scramble tests can examine whole reveals and compare runs. Tags and
// RichText::Strip split a frame into markup and visible characters, which are checked separately
// because only the visible ones may be scrambled.
const std::string kTarget = "<b>Go</b> 42 <color=#FF0000>now</color>";

// Cuts the tags out of the tokenizer's offsets and lengths, in order of appearance; for kTarget
// that gives four.
std::vector<std::string> Tags(const std::string& s) {
    std::vector<RichTextToken> toks;
    RichText::Tokenize(s, toks);
    std::vector<std::string> out;
    for (const auto& t : toks)
        if (t.isTag) out.push_back(s.substr(t.offset, t.length));
    return out;
}

std::vector<std::string> RevealFrames(std::uint32_t seed) {
    testsupport::TestWorld world;
    // The seed has to be set before any frame runs, since the scramble digits depend on it.
    Random::InitState(seed);
    Text& text = SceneObject::Create("Info").AddComponent<Text>();
    text.text = "old";
    DOText(text, kTarget, 1.0f, true, ScrambleMode::Numerals).SetUpdate(true);
    std::vector<std::string> frames;
    // The tween lasts 60 frames at 60 per second; the extra five make sure the last entry is the
    // finished text.
    for (int i = 0; i < 65; ++i) {
        world.Frame();
        frames.push_back(text.text);
    }
    return frames;
}

}  // namespace

TEST(TextTween, ScrambledRevealKeepsTagsWholeAndEndsAtTheTarget) {
    const auto frames = RevealFrames(3);
    const std::string visibleTarget = RichText::Strip(kTarget);
    const auto targetTags = Tags(kTarget);
    bool sawScramble = false;
    for (const std::string& f : frames) {
        EXPECT_EQ(Tags(f), targetTags) << f;  // every tag whole, in order, balanced
        const std::string visible = RichText::Strip(f);
        ASSERT_EQ(visible.size(), visibleTarget.size()) << f;
        // A prefix is revealed; the rest are digits (spaces stay spaces).
        std::size_t revealed = 0;
        while (revealed < visible.size() && visible[revealed] == visibleTarget[revealed]) ++revealed;
        // A random digit can happen to equal the target's 4 or 2, so the measured prefix may run
        // past the real one; the checks on the remainder still hold.
        for (std::size_t i = revealed; i < visible.size(); ++i) {
            if (visibleTarget[i] == ' ') EXPECT_EQ(visible[i], ' ');
            else EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(visible[i]))) << f;
        }
        sawScramble = sawScramble || revealed < visible.size();
    }
    // Without this, a tween that jumped straight to the target would pass every check in the loop.
    EXPECT_TRUE(sawScramble);
    EXPECT_EQ(frames.back(), kTarget);
}

TEST(TextTween, ScrambleIsTheSameForTheSameSeed) {
    EXPECT_EQ(RevealFrames(11), RevealFrames(11));
    EXPECT_NE(RevealFrames(11), RevealFrames(12));
}

TEST(TextTween, TypedInRevealReplacesTheOldTextCharacterByCharacter) {
    testsupport::TestWorld world;
    Text& text = SceneObject::Create("T").AddComponent<Text>();
    text.text = "abcdefgh";
    DOText(text, "WXYZ", 1.0f);
    world.Frames(30);  // half: two of four revealed, the old text's rest follows
    EXPECT_EQ(text.text, "WXcdefgh");
    // At the end the leftover tail of the longer old text is gone too: eight characters become
    // four.
    world.Frames(30);
    EXPECT_EQ(text.text, "WXYZ");
}

TEST(TextTween, RevealRunsOnUnscaledTimeWhileTheGameIsStopped) {
    testsupport::TestWorld world;
    Time::SetTimeScale(0.0f);
    Text& text = SceneObject::Create("T").AddComponent<Text>();
    DOText(text, "Escape", 1.0f, true, ScrambleMode::Numerals).SetUpdate(true);
    world.Frames(61);
    EXPECT_EQ(text.text, "Escape");
}
