/*
 * Plays a TimelineAsset on live scene objects. Play binds the tracks to their targets, fires the
 * cues at 0 and applies the first state; from then on Update hands the frame time to Advance,
 * which moves time_, fires due cues and lets Apply set activation, animation, audio and camera.
 * Cue listeners and activation callbacks run inside these steps and may stop the director, which
 * clears bindings_, so state_ is tested again after them. Stop puts things back through StopTracks
 * while the bindings still exist.
 */
#include "platform/timeline/TimelineDirector.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/timeline/TimelineCueReceiver.h"
#include "platform/timeline/TimelineService.h"

namespace platform {

// Playback state of one track, built by Bind and dropped by Unbind. The scene references can go
// empty while playing, so users call Get() and test the result.
struct TimelineDirector::Binding {
    // Points into the asset's track list, so the asset must stay alive as long as the binding
    // does.
    const TimelineTrack* track = nullptr;
    Ref<SceneObject> object;
    Ref<Animator> animator;
    Ref<AudioSource> audio;
    Ref<TimelineCueReceiver> receiver;
    std::vector<Ref<VirtualCamera>> cameras;  // per clip (camera tracks)
    std::vector<int> cueIndex;                // per cue (event tracks); -1 unresolved
    // Plain chars because RearmCues takes a reference to each flag, which vector<bool> cannot
    // give.
    std::vector<char> fired;                  // per cue
    int activeClip = -1;
    // The first Apply wants 0 or 1, and neither equals -1, so it always sets the object's state
    // once.
    int appliedActive = -1;  // activation: -1 not yet applied, else 0/1
    bool savedActive = false;
    // animation: the animator's own controller while a clip runs another
    std::shared_ptr<AnimatorController> ownController;
    // Only compared, to see whether the animator still runs the controller that the clip gave it.
    const AnimatorController* clipController = nullptr;
    bool swapped = false;
};

TAVREL_REGISTER_ENUM(TimelineEndAction, {{"Hold", TimelineEndAction::Hold},
                                         {"Stop", TimelineEndAction::Stop},
                                         {"Loop", TimelineEndAction::Loop}})

TimelineDirector::TimelineDirector() = default;
// Defined here, where Binding is a complete type, because destroying the bindings needs its full
// definition.
TimelineDirector::~TimelineDirector() = default;

void TimelineDirector::Describe(TypeBuilder<TimelineDirector>& t) {
    t.Field("timeline", &TimelineDirector::timeline)
        .Field("endAction", &TimelineDirector::endAction)
        .Field("playOnStart", &TimelineDirector::playOnStart)
        .Field("onPlayed", &TimelineDirector::onPlayed)
        .Field("onPaused", &TimelineDirector::onPaused)
        .Field("onStopped", &TimelineDirector::onStopped);
    // The cast picks the overload without arguments, as &TimelineDirector::Play alone would be
    // ambiguous.
    t.Method("Play", static_cast<void (TimelineDirector::*)()>(&TimelineDirector::Play))
        .Method("Pause", &TimelineDirector::Pause)
        .Method("Resume", &TimelineDirector::Resume)
        .Method("Stop", &TimelineDirector::Stop)
        .Method("SetTime", &TimelineDirector::SetTime);
}
TAVREL_REGISTER_COMPONENT(TimelineDirector)

namespace {
// Frame times are floats: fifty frames of 0.02 s add up to a hair under 1 s.
// The playhead is evaluated this much later so that such sums reach the
// times authored on the same grid.
constexpr double kTimeSlack = 1e-6;

// An object by "Root/Child/..." path from a root of a loaded scene, inactive
// objects included.
SceneObject* FindByPath(const std::string& path) {
    // For "Cutscene/Events" the root name is "Cutscene" and "Events" is looked up below it.
    // Without a slash, substr takes the whole path and the root itself is returned. If several
    // roots share the name, the search moves on until one has the child; the first match wins.
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (Scene* scene : engine->LoadedScenes()) {
        for (SceneObject* root : scene->GetRootSceneObjects()) {
            if (!root->IsAlive() || root->GetName() != rootName) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetSceneObject();
        }
    }
    return nullptr;
}
}  // namespace

// Logs the problem at once and also keeps it in bindingProblems_, which the next Bind clears.
void TimelineDirector::Problem(const std::string& path, const std::string& message) {
    LoadProblem p{timeline ? timeline->File() : std::string("timeline"), path, message};
    Log::Error(p.ToString());
    AddProblem(bindingProblems_, std::move(p));
}

// Resolves the paths of the timeline to objects and components. A track whose target or needed
// component is absent is reported and left out, and the other tracks still play.
void TimelineDirector::Bind() {
    bindings_.clear();
    bindingProblems_.clear();
    if (!timeline) return;
    bindings_.reserve(timeline->Tracks().size());
    for (const TimelineTrack& track : timeline->Tracks()) {
        Binding b;
        b.track = &track;
        bool ok = true;
        if (track.kind != TimelineTrackKind::Camera) {
            SceneObject* go = FindByPath(track.target);
            if (!go) {
                Problem(track.jsonPath + ".target", "no object '" + Echo(track.target) + "'");
                continue;
            }
            b.object = Ref<SceneObject>(go);
            switch (track.kind) {
                case TimelineTrackKind::Animation:
                    // A track with curves alone moves only the Transform, so it needs no Animator.
                    if (!track.clips.empty()) {
                        b.animator = Ref<Animator>(go->GetComponent<Animator>());
                        if (!b.animator) {
                            Problem(track.jsonPath + ".target", "object '" + Echo(track.target) + "' has no Animator");
                            ok = false;
                        }
                    }
                    break;
                case TimelineTrackKind::Audio:
                    b.audio = Ref<AudioSource>(go->GetComponent<AudioSource>());
                    if (!b.audio) {
                        Problem(track.jsonPath + ".target", "object '" + Echo(track.target) + "' has no AudioSource");
                        ok = false;
                    }
                    break;
                case TimelineTrackKind::Event: {
                    b.receiver = Ref<TimelineCueReceiver>(go->GetComponent<TimelineCueReceiver>());
                    if (!b.receiver) {
                        Problem(track.jsonPath + ".target",
                                "object '" + Echo(track.target) + "' has no TimelineCueReceiver");
                        ok = false;
                        break;
                    }
                    b.cueIndex.reserve(track.cues.size());
                    for (const TimelineCueMark& m : track.cues) {
                        const int i = b.receiver->Find(m.cue);
                        // An unknown cue is reported but its -1 is still stored, which keeps
                        // cueIndex in step with track.cues. Invoke ignores the -1.
                        if (i < 0) Problem(m.jsonPath + ".cue", "object '" + Echo(track.target) + "' has no cue '" + Echo(m.cue) + "'");
                        b.cueIndex.push_back(i);
                    }
                    b.fired.assign(track.cues.size(), 0);
                    break;
                }
                case TimelineTrackKind::Activation:
                    // Taken before Apply first touches the object, so that Revert can bring this
                    // state back.
                    b.savedActive = go->ActiveSelf();
                    break;
                case TimelineTrackKind::Camera: break;
            }
        } else {
            b.cameras.reserve(track.clips.size());
            for (const TimelineClip& clip : track.clips) {
                SceneObject* go = FindByPath(clip.camera);
                VirtualCamera* cam = go ? go->GetComponent<VirtualCamera>() : nullptr;
                if (!go) Problem(clip.jsonPath + ".camera", "no object '" + Echo(clip.camera) + "'");
                else if (!cam) Problem(clip.jsonPath + ".camera", "object '" + Echo(clip.camera) + "' has no VirtualCamera");
                // A clip without a usable camera still gets an entry, since Apply indexes cameras
                // by clip number. It clears the override while it is active.
                b.cameras.emplace_back(cam);
            }
        }
        if (ok) bindings_.push_back(std::move(b));
    }
}

void TimelineDirector::Unbind() { bindings_.clear(); }

void TimelineDirector::Play(std::shared_ptr<TimelineAsset> asset) {
    // Must come before timeline is replaced: StopTracks reads the tracks through pointers into the
    // old asset, which the assignment may free.
    if (state_ != DirectorState::Stopped) Stop();
    timeline = std::move(asset);
    Play();
}

// Restarts from 0 if already playing or paused. Cues at time 0 fire before the first Apply, and
// each later step runs only if no callback has stopped or paused the director by then.
void TimelineDirector::Play() {
    if (state_ != DirectorState::Stopped) Stop();
    if (!timeline) {
        Log::Warning("TimelineDirector on '" + GetSceneObject().GetName() + "' has no timeline to play");
        return;
    }
    Bind();
    time_ = 0.0;
    state_ = DirectorState::Playing;
    FireCuesUpTo(0.0);
    if (state_ == DirectorState::Playing) Apply(0.0);
    if (state_ == DirectorState::Playing) onPlayed.Invoke();
}

// Audio sources have to be told to pause because they run on their own; the rest holds still
// because Update does nothing unless the state is Playing. Only audio tracks set b.audio, so other
// bindings are passed over.
void TimelineDirector::Pause() {
    if (state_ != DirectorState::Playing) return;
    state_ = DirectorState::Paused;
    for (Binding& b : bindings_)
        if (b.activeClip >= 0)
            if (AudioSource* a = b.audio.Get()) a->Pause();
    onPaused.Invoke();
}

// Continues from time_ and invokes onPlayed again, so its listeners hear both a start and a
// resume.
void TimelineDirector::Resume() {
    if (state_ != DirectorState::Paused) return;
    state_ = DirectorState::Playing;
    for (Binding& b : bindings_)
        if (b.activeClip >= 0)
            if (AudioSource* a = b.audio.Get()) a->UnPause();
    onPlayed.Invoke();
}

// Ends what the tracks started; needs the bindings, so Stop calls it before Unbind. While
// sceneUnloading_ is set, active states and controllers are left as they are, but audio is still
// stopped and the camera override cleared.
void TimelineDirector::StopTracks() {
    CameraService* cameras = CameraService::Current();
    for (Binding& b : bindings_) {
        switch (b.track->kind) {
            case TimelineTrackKind::Activation:
                if (SceneObject* go = sceneUnloading_ ? nullptr : b.object.Get()) {
                    switch (b.track->afterStop) {
                        case ActivationAfterStop::Revert: go->SetActive(b.savedActive); break;
                        case ActivationAfterStop::Active: go->SetActive(true); break;
                        case ActivationAfterStop::Inactive: go->SetActive(false); break;
                        case ActivationAfterStop::Keep: break;
                    }
                }
                break;
            case TimelineTrackKind::Audio:
                if (b.activeClip >= 0)
                    if (AudioSource* a = b.audio.Get()) a->Stop();
                break;
            case TimelineTrackKind::Animation:
                if (!sceneUnloading_) LeaveAnimationClip(b);
                break;
            case TimelineTrackKind::Camera:
            case TimelineTrackKind::Event: break;
        }
        b.activeClip = -1;
    }
    if (cameras) cameras->ClearOverride(this);
}

void TimelineDirector::Stop() {
    if (state_ == DirectorState::Stopped) return;
    // Set before the tracks are undone, so a Stop called from an activation callback returns at
    // once instead of running this twice.
    state_ = DirectorState::Stopped;
    StopTracks();
    Unbind();
    time_ = 0.0;
    // Comes last, when bindings and time are already reset, so a listener may call Play again.
    onStopped.Invoke();
}

// Moves the playhead, clamped to the timeline, and ignores NaN and infinity. It also works while
// paused. When stopped it only stores the time, which Play sets back to 0. Seeking back does not
// rearm cues, so those already fired stay silent.
void TimelineDirector::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    const double d = Duration();
    time_ = seconds < 0.0 ? 0.0 : (seconds > d ? d : seconds);
    if (state_ == DirectorState::Stopped) return;
    FireCuesUpTo(time_);
    if (state_ != DirectorState::Stopped) Apply(time_);
}

void TimelineDirector::Start() {
    if (playOnStart && state_ == DirectorState::Stopped) Play();
}

void TimelineDirector::Update() {
    if (state_ != DirectorState::Playing) return;
    Advance(Engine::Current().DeltaTime());
}

void TimelineDirector::OnEnable() {
    sceneUnloading_ = false;
    TimelineService::Of(Engine::Current()).Register(*this);
}

void TimelineDirector::OnDisable() {
    // Stopping first restores the scene and tells onStopped listeners while the director is still
    // registered.
    Stop();
    if (TimelineService* s = TimelineService::Current()) s->Unregister(*this);
}

void TimelineDirector::Advance(double deltaTime) {
    // The negated comparison refuses NaN as well as negative steps.
    if (state_ != DirectorState::Playing || !(deltaTime >= 0.0) || !timeline) return;
    const double d = timeline->Duration();
    double next = time_ + deltaTime;
    // Before the end this is a plain step. The slack makes a playhead a hair short of d count as
    // having arrived, so the end action is not put off by a frame.
    if (next + kTimeSlack < d) {
        time_ = next;
        FireCuesUpTo(time_);
        if (state_ == DirectorState::Playing) Apply(time_);
        return;
    }
    // At d a clip that ends exactly there no longer covers the playhead, so with Hold and Stop the
    // Apply at d already leaves it.
    switch (endAction) {
        case TimelineEndAction::Hold:
            if (time_ >= d) return;  // already holding the last frame
            time_ = d;
            FireCuesUpTo(d);
            if (state_ == DirectorState::Playing) Apply(d);
            return;
        case TimelineEndAction::Stop:
            time_ = d;
            FireCuesUpTo(d);
            if (state_ == DirectorState::Playing) Apply(d);
            // Does nothing if a listener has already stopped the director.
            Stop();
            return;
        case TimelineEndAction::Loop:
            // Cues between the old playhead and the end must fire before the flags are cleared, or
            // they would be lost on this lap.
            FireCuesUpTo(d);
            if (state_ != DirectorState::Playing) return;
            // fmod by zero gives NaN, so an empty timeline stays at 0. Its cues are not rearmed
            // and fire once per Play.
            if (!(d > 0.0)) {
                time_ = 0.0;
                Apply(0.0);
                return;
            }
            RearmCues();
            // The overshoot carries into the next lap: with d = 4, a playhead of 3.9 and a step of
            // 0.3 give 4.2, so the lap starts at 0.2. A step that spans several laps, such as next
            // = 9, lands on 1, and the lap in between fires no cues.
            time_ = std::fmod(next, d);
            // A remainder just under d, such as 3.9999999 for d = 4, is the end within the slack,
            // and would fire every cue of the new lap at once.
            if (time_ + kTimeSlack >= d) time_ = 0.0;
            FireCuesUpTo(time_);
            if (state_ == DirectorState::Playing) Apply(time_);
            return;
    }
}

void TimelineDirector::RearmCues() {
    for (Binding& b : bindings_)
        for (char& f : b.fired) f = 0;
}

// Fires cues that are due and not yet fired. Tracks are handled one after the other, so cues of
// different tracks due in the same step are not merged by time.
void TimelineDirector::FireCuesUpTo(double t) {
    // Index walks: a cue's listeners may stop this director (bindings cleared).
    for (std::size_t bi = 0; bi < bindings_.size(); ++bi) {
        if (bindings_[bi].track->kind != TimelineTrackKind::Event) continue;
        const TimelineTrack& track = *bindings_[bi].track;
        for (std::size_t i = 0; i < track.cues.size(); ++i) {
            if (bi >= bindings_.size() || state_ == DirectorState::Stopped) return;
            Binding& b = bindings_[bi];
            // Cues are sorted, so none after this one can be due. With the slack, a cue at 1.0
            // fires when t is 0.9999995.
            if (track.cues[i].time > t + kTimeSlack) break;
            if (b.fired[i]) continue;
            // Marked before the call, so a listener that calls SetTime does not set off the same
            // cue again.
            b.fired[i] = 1;
            if (TimelineCueReceiver* r = b.receiver.Get()) r->Invoke(b.cueIndex[i]);
        }
    }
}

void TimelineDirector::EnterAnimationClip(Binding& b, int clipIndex, double t) {
    Animator* animator = b.animator.Get();
    if (!animator) return;
    const TimelineClip& clip = b.track->clips[static_cast<std::size_t>(clipIndex)];
    if (clip.controller) {
        // The animator's own controller is saved once for a run of clips. If a clip with
        // controller X is followed by one with Y, ownController still holds the original and not
        // X.
        if (!b.swapped) {
            b.ownController = animator->runtimeAnimatorController;
            b.swapped = true;
        }
        if (animator->runtimeAnimatorController != clip.controller) animator->runtimeAnimatorController = clip.controller;
        b.clipController = clip.controller.get();
    } else {
        LeaveAnimationClip(b);
    }
    // Comes after the controller change, so the state starts on the controller meant to play it.
    // The offset enters the clip part way after a seek: a clip from 2 entered at 3.5 starts 1.5
    // seconds in.
    animator->CrossFadeInFixedTime(clip.stateHash, clip.crossFade, -1, static_cast<float>(t - clip.start));
}

void TimelineDirector::LeaveAnimationClip(Binding& b) {
    if (!b.swapped) return;
    Animator* animator = b.animator.Get();
    // Restores only if the clip's controller is still in place; if other code has set another one
    // meanwhile, that choice stays. Without a swap the function returns above, so callers need not
    // check.
    if (animator && animator->runtimeAnimatorController.get() == b.clipController)
        animator->runtimeAnimatorController = b.ownController;
    b.ownController.reset();
    b.clipController = nullptr;
    b.swapped = false;
}

// Brings the targets to the state at playhead. Clip effects run only when the active clip changes,
// while curves are written on each call. Clips are chosen with the slack added; curves are sampled
// at the exact playhead.
void TimelineDirector::Apply(double playhead) {
    const double t = playhead + kTimeSlack;
    CameraService* cameras = nullptr;
    for (std::size_t bi = 0; bi < bindings_.size(); ++bi) {
        Binding& b = bindings_[bi];
        const TimelineTrack& track = *b.track;
        switch (track.kind) {
            case TimelineTrackKind::Activation: {
                const int want = track.ClipAt(t) >= 0 ? 1 : 0;
                if (want != b.appliedActive) {
                    // Stored before SetActive, so a callback that comes back here through SetTime
                    // finds the state already applied.
                    b.appliedActive = want;
                    if (SceneObject* go = b.object.Get()) go->SetActive(want != 0);
                    // Activation callbacks may have stopped or restarted this director.
                    if (state_ == DirectorState::Stopped || bi >= bindings_.size()) return;
                }
                break;
            }
            case TimelineTrackKind::Animation: {
                const int clip = track.ClipAt(t);
                if (clip != b.activeClip) {
                    b.activeClip = clip;
                    if (clip >= 0) EnterAnimationClip(b, clip, t);
                    else LeaveAnimationClip(b);
                }
                if (SceneObject* go = b.object.Get()) {
                    Transform& tr = go->GetTransform();
                    // An empty key list means that this part of the pose is not driven, so what
                    // other code has set is kept.
                    if (!track.positionKeys.empty()) tr.SetLocalPosition(TimelineAsset::SamplePosition(track.positionKeys, playhead));
                    if (!track.rotationKeys.empty()) tr.SetLocalRotation(TimelineAsset::SampleRotation(track.rotationKeys, playhead));
                }
                break;
            }
            case TimelineTrackKind::Audio: {
                const int clip = track.ClipAt(t);
                if (clip != b.activeClip) {
                    AudioSource* a = b.audio.Get();
                    // Clips of a track share one source, so the old sound is stopped before the
                    // new clip and volume are set.
                    if (a && b.activeClip >= 0) a->Stop();
                    b.activeClip = clip;
                    if (a && clip >= 0) {
                        const TimelineClip& c = track.clips[static_cast<std::size_t>(clip)];
                        a->SetClip(c.audio);
                        a->SetVolume(c.volume);
                        a->Play();
                    }
                }
                break;
            }
            case TimelineTrackKind::Camera: {
                const int clip = track.ClipAt(t);
                if (clip != b.activeClip) {
                    b.activeClip = clip;
                    if (!cameras) cameras = &CameraService::Of(Engine::Current());
                    VirtualCamera* cam = clip >= 0 ? b.cameras[static_cast<std::size_t>(clip)].Get() : nullptr;
                    // The override is set and cleared with this director as its owner. A gap
                    // between clips, or a clip whose camera is gone, clears it.
                    if (cam) cameras->SetOverride(cam, this);
                    else cameras->ClearOverride(this);
                }
                break;
            }
            case TimelineTrackKind::Event: break;
        }
    }
}

}  // namespace platform
