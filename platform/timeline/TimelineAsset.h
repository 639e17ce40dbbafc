#pragma once
// A timeline: tracks of clips and cues over a span of seconds, played by a
// TimelineDirector. Files are assets/timelines/<Name>.timeline.json; they are
// outside data, so every problem is reported with the file and the JSON path
// and a timeline with any problem is refused.
//
// {
//   "duration": 12,                       // optional: default the end of the last clip, cue or key
//   "tracks": [
//     {"type": "animation", "target": "Player",          // object path from a scene root
//      "clips": [{"start": 0, "duration": 4, "state": "Walk", "crossFade": 0.1,
//                 "controller": "Cutscene Player"}],      // optional: run this controller for the clip
//      "curves": {"position": [{"time": 0, "value": [0, 0, 0]}, {"time": 4, "value": [0, 0, 6]}],
//                 "rotation": [{"time": 0, "value": [0, 90, 0]}]}},   // local pose; Euler degrees
//     {"type": "activation", "target": "Cutscene/Events", "clips": [{"start": 0, "duration": 12}],
//      "afterStop": "revert"},             // revert (default) | active | inactive | keep
//     {"type": "audio", "target": "Speaker", "clips": [{"start": 1, "duration": 2, "clip": "door", "volume": 0.8}]},
//     {"type": "event", "target": "Cutscene", "cues": [{"time": 2.5, "cue": "DoorOpens"}]},
//     {"type": "camera", "clips": [{"start": 0, "duration": 5, "camera": "Rig/Shot A"}]}
//   ]
// }
//
// A clip covers [start, start + duration): at its end time it no longer
// applies. Clips of one track must not overlap. Every track may carry a
// "name" (text, for diagnostics).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/math/Math.h"

namespace platform {

class AnimatorController;
class AudioClip;

enum class TimelineTrackKind { Animation, Activation, Audio, Event, Camera };
enum class ActivationAfterStop { Revert, Active, Inactive, Keep };

struct TimelineClip {
    double start = 0.0;
    double end = 0.0;
    std::string jsonPath;
    // animation
    std::string state;
    int stateHash = 0;
    float crossFade = 0.0f;
    std::shared_ptr<AnimatorController> controller;
    // audio
    std::shared_ptr<AudioClip> audio;
    float volume = 1.0f;
    // camera: path of the virtual camera's object
    std::string camera;

    bool Contains(double t) const { return t >= start && t < end; }
};

struct TimelineCueMark {
    double time = 0.0;
    std::string cue;
    std::string jsonPath;
};

struct TimelineVectorKey {
    double time = 0.0;
    Vector3 value{0.0f};
};
struct TimelineRotationKey {
    double time = 0.0;
    Quaternion value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct TimelineTrack {
    TimelineTrackKind kind = TimelineTrackKind::Activation;
    std::string name;
    std::string target;  // object path (not used by camera tracks)
    std::string jsonPath;
    std::vector<TimelineClip> clips;  // by start time
    std::vector<TimelineCueMark> cues;  // by time
    std::vector<TimelineVectorKey> positionKeys;
    std::vector<TimelineRotationKey> rotationKeys;
    ActivationAfterStop afterStop = ActivationAfterStop::Revert;

    // Index of the clip covering t, or -1.
    int ClipAt(double t) const;
};

class TimelineAsset final : public Asset {
public:
    double Duration() const { return duration_; }
    const std::vector<TimelineTrack>& Tracks() const { return tracks_; }
    // The file it was read from (diagnostics name it).
    const std::string& File() const { return file_; }

    // nullptr when the document has any problem (all of them appended).
    static std::shared_ptr<TimelineAsset> FromJson(const Json& doc, const std::string& file,
                                                   std::vector<LoadProblem>& problems);
    static std::shared_ptr<TimelineAsset> FromText(const std::string& text, const std::string& file,
                                                   std::vector<LoadProblem>& problems);
    // assets/timelines/<name>.timeline.json; `error` lists the problems.
    static std::shared_ptr<TimelineAsset> LoadByName(const std::string& name, std::string& error);

    // Linear between position keys, spherical between rotation keys; held
    // before the first and after the last.
    static Vector3 SamplePosition(const std::vector<TimelineVectorKey>& keys, double t);
    static Quaternion SampleRotation(const std::vector<TimelineRotationKey>& keys, double t);

private:
    friend class TimelineParser;
    double duration_ = 0.0;
    std::vector<TimelineTrack> tracks_;
    std::string file_;
};

}  // namespace platform
