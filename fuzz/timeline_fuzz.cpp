// libFuzzer target for timeline assets (outside data:
// assets/timelines/<Name>.timeline.json, authored by hand). Any input must
// give a timeline or problems, never crash. An accepted timeline must hold
// what TimelineAsset.h promises (finite times, clips of positive length in
// start order without overlaps, keys in increasing time), and must play: a
// director binds it (to a stage whose objects carry every kind of bindable
// component) and runs it, looping, with skips forwards and backwards.
// Built by the `fuzz` preset (clang):
//   ./build-fuzz/timeline_fuzz fuzz/corpus/timeline_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/run/RunServices.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineCueReceiver.h"
#include "platform/timeline/TimelineDirector.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}
bool Time(double t) { return std::isfinite(t) && t >= 0.0; }

void Check(const platform::TimelineAsset& t) {
    Require(Time(t.Duration()));
    for (const auto& track : t.Tracks()) {
        double lastEnd = 0.0;
        for (const auto& c : track.clips) {
            Require(Time(c.start) && std::isfinite(c.end) && c.end > c.start && c.start >= lastEnd);
            lastEnd = c.end;
        }
        double last = -1.0;
        for (const auto& cue : track.cues) {
            Require(Time(cue.time) && cue.time >= last && !cue.cue.empty());
            last = cue.time;
        }
        last = -1.0;
        for (const auto& k : track.positionKeys) {
            Require(Time(k.time) && k.time > last);
            last = k.time;
        }
        last = -1.0;
        for (const auto& k : track.rotationKeys) {
            Require(Time(k.time) && k.time > last);
            last = k.time;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Engine& engine = [] () -> platform::Engine& {
        auto* e = new platform::Engine;
        platform::RunServiceOptions services;
        services.inMemoryPreferences = true;
        platform::InstallRunServices(*e, services);
        platform::Log::Enabled(false);
        return *e;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::LoadProblem> problems;
    const auto timeline = platform::TimelineAsset::FromText(text, "fuzz.timeline.json", problems);
    if (!timeline) {
        Require(!problems.empty());
        return 0;
    }
    Require(problems.empty());
    Check(*timeline);

    platform::Scene& scene = engine.CreateStagingScene("Fuzz");
    engine.ActivateScene(scene);
    // "A" and "Stage/B" carry every bindable component; "Stage/B" starts inactive.
    platform::SceneObject& a = platform::SceneObject::Create("A", &scene);
    platform::SceneObject& stage = platform::SceneObject::Create("Stage", &scene);
    platform::SceneObject& b = platform::SceneObject::Create("B", &scene);
    b.GetTransform().SetParent(&stage.GetTransform());
    for (platform::SceneObject* go : {&a, &b}) {
        go->AddComponent<platform::Animator>();
        go->AddComponent<platform::AudioSource>().playOnAwake = false;
        go->AddComponent<platform::VirtualCamera>();
        auto& r = go->AddComponent<platform::TimelineCueReceiver>();
        r.cues.resize(2);
        r.cues[0].name = "x";
        r.cues[1].name = "y";
    }
    b.SetActive(false);
    platform::SceneObject::Create("Render", &scene).AddComponent<platform::CameraBrain>();
    auto& director = platform::SceneObject::Create("Director", &scene).AddComponent<platform::TimelineDirector>();
    director.endAction = platform::TimelineEndAction::Loop;
    director.Play(timeline);
    const double d = timeline->Duration();
    for (int frame = 0; frame < 6; ++frame) engine.Step(d > 0.0 ? d / 4.0 : 0.1);
    director.SetTime(d * 0.75);
    engine.Step(0.05);
    director.SetTime(d * 0.25);
    director.Pause();
    engine.Step(0.05);
    director.Resume();
    director.endAction = platform::TimelineEndAction::Hold;
    for (int frame = 0; frame < 3; ++frame) engine.Step(d > 0.0 ? d / 2.0 : 0.1);
    director.Stop();
    engine.UnloadScene(scene);
    engine.Step(0.0);
    return 0;
}
