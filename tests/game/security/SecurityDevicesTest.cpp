// Security cameras, the camera group switch, the alarm squad, key cards.
#include <gtest/gtest.h>

#include "../story/StoryTestSupport.h"
#include "game/security/CardGet.h"
#include "game/security/SecurityCamera.h"
#include "game/security/SecurityCardHandler.h"
#include "game/security/SecurityForce.h"
#include "game/security/SecurityHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Engine.h"
#include "platform/effects/LightBeam.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Builds one security camera with its view and beam as children. The references are paths starting
// with `name`, so the object must sit at the top of the scene under a name of its own. The beam
// starts white and DetectColor is red, which makes the change on detection visible.
std::string CameraObject(const std::string& name, float x) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 3, 0], "components": [
        {"type": "Animator", "controller": "SecurityCamera"},
        {"type": "SecurityCamera", "CamView": ")" + name + R"(/View", "lightBeam": ")" + name + R"(/Beam",
         "DetectColor": [1, 0, 0, 1]}], "children": [
        {"name": "View"}, {"name": "Beam", "components": [{"type": "LightBeam", "color": [1, 1, 1, 1]}]}]})";
}

// The tests load small scenes of their own, call a device's method directly and look at the
// objects it should have switched. `Camera` looks the object up anew on each call and expects it
// to exist with a SecurityCamera on it.
class Devices : public ::testing::Test {
protected:
    game::SecurityCamera& Camera(const std::string& name) {
        return *world.engine().FindSceneObject(name)->GetComponent<game::SecurityCamera>();
    }
    testsupport::TestWorld world;
};

}  // namespace

TEST_F(Devices, DetectSetsTheAnimationFlagAndTheBeamColour) {
    world.Load(storytest::Scene(CameraObject("Cam", 0)));
    // `CamAnim` isn't set in the scene data; it is filled in once the camera runs, so this frame
    // has to come before it is used.
    world.Frame();
    game::SecurityCamera& cam = Camera("Cam");
    ASSERT_TRUE(cam.CamAnim) << "the camera fetches its animator when it first runs";
    EXPECT_FALSE(cam.CamAnim->GetBool("Detect"));
    cam.Detect();
    EXPECT_TRUE(cam.CamAnim->GetBool("Detect"));
    // The colour comes from DetectColor in the scene, [1, 0, 0, 1], which equals red.
    EXPECT_EQ(cam.lightBeam->GetColor(), Color::Red());
}

TEST_F(Devices, DisableCamerasHidesViewsAndBeamsAndLeavesTheAnimationAlone) {
    world.Load(storytest::Scene(CameraObject("CamA", 0) + "," + CameraObject("CamB", 5) + R"(,
        {"name": "Office", "components": [{"type": "SecurityHandler", "Cameras": ["CamA", "CamB"]}]})"));
    world.Frame();
    // One camera has detected and the other hasn't, so the checks below can tell a state left
    // alone from one that was set or cleared for both.
    Camera("CamA").Detect();
    world.Frame();
    world.engine().FindSceneObject("Office")->GetComponent<game::SecurityHandler>()->DisableCameras();
    for (const char* name : {"CamA", "CamB"}) {
        SCOPED_TRACE(name);
        game::SecurityCamera& cam = Camera(name);
        EXPECT_FALSE(cam.CamView->ActiveSelf());
        EXPECT_FALSE(cam.lightBeam->GetSceneObject().ActiveSelf());
        // The camera object and its animator stay on; just the two children go dark. Switching off
        // the whole object would also hide the view and beam, but it would fail here.
        EXPECT_TRUE(cam.GetSceneObject().ActiveSelf());
        EXPECT_TRUE(cam.CamAnim->IsEnabled());
    }
    EXPECT_TRUE(Camera("CamA").CamAnim->GetBool("Detect")) << "the detection state stays";
    EXPECT_FALSE(Camera("CamB").CamAnim->GetBool("Detect"));
}

TEST_F(Devices, CallingTheSquadTwiceRestartsTheAlarmAndTheSquadStaysActive) {
    world.Load(storytest::Scene(R"(
        {"name": "Squad", "components": [{"type": "AudioSource", "clip": "alarm", "playOnAwake": false},
          {"type": "SecurityForce", "Source": "Squad", "SpecialCommandoes": ["Squad/A", "Squad/B"]}], "children": [
          {"name": "A", "active": false}, {"name": "B", "active": false}]})"));
    world.Frame();
    auto& force = *world.engine().FindSceneObject("Squad")->GetComponent<game::SecurityForce>();
    // Drops anything logged while the scene loaded, so the plays counted below come from the two
    // calls.
    AudioLog::Clear();
    force.PlayerDetect();
    EXPECT_TRUE(force.Source->IsPlaying());
    for (auto& member : force.SpecialCommandoes) EXPECT_TRUE(member->ActiveSelf());
    world.Seconds(0.5);
    // Shows that the alarm had really moved on before the second call; otherwise a time near zero
    // afterwards would prove nothing.
    EXPECT_GT(force.Source->GetTime(), 0.4f);
    force.PlayerDetect();
    // A call that left a running alarm alone would log one play here, and the time would still be
    // about 0.5 s.
    EXPECT_EQ(AudioLog::CountPlays("alarm"), 2u);
    EXPECT_LT(force.Source->GetTime(), 0.01f) << "the alarm starts again from the beginning";
    for (auto& member : force.SpecialCommandoes) EXPECT_TRUE(member->ActiveSelf());
}

TEST_F(Devices, EachCallSpawnsACardAtTheMarkerAndOnlyAListedTagPicksItUp) {
    world.Load(storytest::Scene(R"(
        {"name": "Marker", "position": [4, 0, 2], "rotation": [0, 90, 0]},
        {"name": "Cards", "components": [{"type": "SecurityCardHandler", "CardPos": "Marker", "SecurityCard": "KeyCard"}]},)" +
                                storytest::WalkerObject("Hero", "Player", {-10, 0, 0}) + "," +
                                storytest::WalkerObject("Guard", "Enemy", {10, 0, 0})));
    // The hero and the guard start well away from the marker at x = 4, at -10 and 10, so no card
    // is touched before the test moves them.
    world.Frame();
    auto& handler = *world.engine().FindSceneObject("Cards")->GetComponent<game::SecurityCardHandler>();
    handler.InstantiateCard();
    // The second call must add a card and not reuse or replace the first, though both appear in
    // the same place.
    handler.InstantiateCard();
    auto cards = FindAll<game::CardGet>();
    ASSERT_EQ(cards.size(), 2u);
    for (game::CardGet* card : cards) {
        // The card takes the marker's position and its 90° turn but stands at the top level of the
        // scene, so it doesn't follow the marker or the handler.
        EXPECT_EQ(card->GetTransform().GetParent(), nullptr);
        EXPECT_NEAR(glm::distance(card->GetTransform().GetPosition(), Vector3(4, 0, 2)), 0.0f, 1e-5f);
        EXPECT_NEAR(EulerAngles(card->GetTransform().GetRotation()).y, 90.0f, 1e-3f);
    }
    // Holds the card's own active flag at the moment its event fires, which is how the order of
    // event and switching off can be checked afterwards.
    std::vector<bool> activeWhenFired;
    for (game::CardGet* card : cards) {
        // `card` is captured by value because it changes with each pass; the vector is captured by
        // reference and has to outlive the frames stepped below.
        card->OnTriggerEnterEvent.AddListener(
            [card, &activeWhenFired] { activeWhenFired.push_back(card->GetSceneObject().ActiveSelf()); });
    }

    world.engine().FindSceneObject("Guard")->GetTransform().SetPosition({4, 0, 2});
    // A few frames give physics time to report the overlap, so an empty list means the guard was
    // turned down and not that nothing had happened yet.
    world.Frames(3);
    EXPECT_TRUE(activeWhenFired.empty());
    for (game::CardGet* card : cards) EXPECT_TRUE(card->GetSceneObject().ActiveSelf()) << "a guard leaves the card";

    // The guard is still standing there, so his presence must not keep the hero from picking the
    // cards up.
    world.engine().FindSceneObject("Hero")->GetTransform().SetPosition({4, 0, 2});
    world.Frames(3);
    // One entry for each card: a single step into the spot takes both. A card switched off before
    // its event would have recorded false.
    EXPECT_EQ(activeWhenFired, (std::vector<bool>{true, true})) << "the enter event fires before the card goes";
    for (game::CardGet* card : cards) EXPECT_FALSE(card->GetSceneObject().ActiveSelf());
}
