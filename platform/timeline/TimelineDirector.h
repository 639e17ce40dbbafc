#pragma once
// Plays a TimelineAsset on the scene.
//
// When it runs: a playing director advances in its own Update (frame step 4,
// see Engine.h) by the scaled frame time, and applies the timeline there.
// So scene code reacting to a cue or an activation runs in the same frame,
// animator state requests take effect at that frame's animation update
// (step 6), and camera track changes are shown by the brain after LateUpdate
// (step 8) of the same frame.
//
// Bindings: Play resolves every track's target (and every camera clip's
// camera) by path from a scene root, inactive objects included, and reports
// each problem (no object, no Animator / AudioSource / TimelineCueReceiver,
// an unknown cue, no VirtualCamera) with the timeline's file and the JSON
// path, as a logged error and in BindingProblems(); an unresolved track is
// left out, the rest plays.
//
// Tracks at time t (each applied only when what it wants changes, so other
// code may change the same objects in between):
//   activation  the object is active while a clip covers t; on Stop it is
//               reverted to its state before Play (or set active, inactive,
//               or kept, by the track's "afterStop");
//   animation   entering a clip cross-fades the animator to the clip's state
//               (fixed time "crossFade", starting t - clip start into it),
//               running the clip's controller for the clip when it names one
//               (the animator's own comes back after the clip, unless other
//               code changed it meanwhile); position and rotation curves set
//               the object's local pose every evaluation;
//   audio       entering a clip plays its clip on the AudioSource, leaving it
//               stops it; pause and resume pause the source (a skip into the
//               middle of a clip starts the sound from its beginning);
//   event       each cue fires once per play-through, the first time the
//               playhead is at or past its time: a long frame that passes
//               over it fires it, a forward skip (SetTime) fires the cues it
//               jumps over (so state they set is reached), a skip backwards
//               does not fire them again; Play and each loop re-arm them.
//               Within one evaluation cues fire track by track, in time order;
//   camera      the clip's virtual camera is live (CameraService override)
//               while a clip covers t; the brain blends as for any change.
//
// At the end (time reaches the duration): Hold keeps playing at the last
// frame until stopped; Stop stops (the clip spans end at the duration, so an
// activation clip that runs to the end is off at the end in either case);
// Loop fires the remaining cues, re-arms them and goes on from the start.
//
// Events: onPlayed (Play and Resume), onPaused, onStopped (Stop and the end
// with Stop; not when already stopped).
//
// Disabling the director (or deactivating its object) stops it. When that
// happens because its scene is unloading, the stop leaves the objects and
// animators of the timeline as they are.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneLoader.h"
#include "platform/timeline/TimelineAsset.h"

namespace platform {

class Animator;
class AnimatorController;
class AudioSource;
class TimelineCueReceiver;
class VirtualCamera;

enum class TimelineEndAction { Hold, Stop, Loop };
enum class DirectorState { Stopped, Playing, Paused };

class TimelineDirector final : public Component {
public:
    TimelineDirector();
    ~TimelineDirector() override;

    // --- scene fields
    std::shared_ptr<TimelineAsset> timeline;
    TimelineEndAction endAction = TimelineEndAction::Stop;
    bool playOnStart = false;  // plays when the director first runs (its Start)
    SceneEvent<> onPlayed;
    SceneEvent<> onPaused;
    SceneEvent<> onStopped;

    static void Describe(TypeBuilder<TimelineDirector>& t);

    // From the start (a playing or paused director is stopped first).
    void Play();
    void Play(std::shared_ptr<TimelineAsset> asset);
    void Pause();
    void Resume();
    void Stop();

    DirectorState State() const { return state_; }
    bool IsPlaying() const { return state_ == DirectorState::Playing; }
    double GetTime() const { return time_; }
    // Clamped to 0..Duration(); applied at once while playing or paused.
    void SetTime(double seconds);
    double Duration() const { return timeline ? timeline->Duration() : 0.0; }
    const std::vector<LoadProblem>& BindingProblems() const { return bindingProblems_; }

    // Advances a playing director by `deltaTime` seconds (Update does this).
    void Advance(double deltaTime);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    friend class TimelineService;
    struct Binding;

    void Bind();
    void Unbind();
    void Problem(const std::string& path, const std::string& message);
    void Apply(double t);
    void FireCuesUpTo(double t);
    void RearmCues();
    void EnterAnimationClip(Binding& b, int clip, double t);
    void LeaveAnimationClip(Binding& b);
    void StopTracks();

    std::vector<Binding> bindings_;
    std::vector<LoadProblem> bindingProblems_;
    DirectorState state_ = DirectorState::Stopped;
    double time_ = 0.0;
    bool sceneUnloading_ = false;  // set by TimelineService
};

}  // namespace platform
