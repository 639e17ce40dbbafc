/*
 * Turns timeline JSON into a TimelineAsset and samples its pose curves. Loading goes from a name
 * to file text, to a Json document, to TimelineParser, which fills the tracks and adds what it
 * finds wrong to the caller's problem list. Growth of that list decides whether an asset is handed
 * out, so one bad track refuses the whole timeline. Parsing also sorts clips and cues and demands
 * rising key times; ClipAt, the samplers and the director's cue walk rely on that order.
 */
#include "platform/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/MessageText.h"
#include "platform/core/Reflection.h"

namespace platform {

// Needs clips sorted by start: the first clip that starts after t ends the search. With clips [0,
// 4) and [5, 7), t = 4 lies outside the first, meets start 5 and breaks out with -1, while t = 5
// gives index 1.
int TimelineTrack::ClipAt(double t) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (t < clips[i].start) break;
        if (clips[i].Contains(t)) return static_cast<int>(i);
    }
    return -1;
}

// Reads a document into an asset, collecting every problem.
class TimelineParser {
public:
    // Keeps references to all three arguments, file included, so the parser must not outlive them.
    // FromJson uses it as a temporary within one statement.
    TimelineParser(TimelineAsset& asset, const std::string& file, std::vector<LoadProblem>& problems)
        : asset_(asset), file_(file), problems_(problems) {}

    // Goes on after a bad track so that one load reports as many problems as it can. Only a
    // document that is not an object ends the work early, as nothing below it could be read.
    void Parse(const Json& doc) {
        asset_.file_ = file_;
        if (!doc.is_object()) {
            Problem("$", "a timeline must be a JSON object");
            return;
        }
        Keys(doc, "$", {"duration", "tracks"});
        double contentEnd = 0.0;
        if (!doc.contains("tracks") || !doc["tracks"].is_array()) {
            Problem("$.tracks", "expected a list of tracks");
        } else {
            const Json& tracks = doc["tracks"];
            asset_.tracks_.reserve(tracks.size());
            for (std::size_t i = 0; i < tracks.size(); ++i) {
                TimelineTrack t;
                // Only tracks that added no problem are kept and counted towards contentEnd.
                if (ParseTrack(tracks[i], "$.tracks" + IndexSegment(i), t)) {
                    for (const auto& c : t.clips) contentEnd = std::max(contentEnd, c.end);
                    for (const auto& c : t.cues) contentEnd = std::max(contentEnd, c.time);
                    for (const auto& k : t.positionKeys) contentEnd = std::max(contentEnd, k.time);
                    for (const auto& k : t.rotationKeys) contentEnd = std::max(contentEnd, k.time);
                    asset_.tracks_.push_back(std::move(t));
                }
            }
        }
        // The default length is the latest clip end, cue or key: a clip ending at 4 and a cue at
        // 6.5 give 6.5. A valid "duration" replaces it even when shorter, so with 5 the cue at 6.5
        // lies beyond the end. Zero is accepted too.
        asset_.duration_ = contentEnd;
        if (doc.contains("duration")) {
            double d = 0.0;
            if (Seconds(doc["duration"], "$.duration", d, false)) asset_.duration_ = d;
        }
    }

private:
    void Problem(const std::string& path, const std::string& message) {
        AddProblem(problems_, LoadProblem{file_, path, message});
    }

    // Reports unknown keys, so a misspelt optional key refuses the timeline instead of being
    // ignored. It returns nothing; ParseTrack and FromJson notice through the problem count.
    // Callers check that j is an object first, since only objects have keys to walk.
    void Keys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) Problem(path + KeySegment(it.key()), "unknown key '" + Echo(it.key()) + "'");
        }
    }

    // A time or length in seconds: a finite number, >= 0 (> 0 when `positive`).
    bool Seconds(const Json& j, const std::string& path, double& out, bool positive) {
        if (!j.is_number()) {
            Problem(path, "expected a number of seconds");
            return false;
        }
        const double v = j.get<double>();
        // The isfinite test comes first because NaN would pass the range comparisons that follow.
        // The upper bound of 1e6 is inclusive. On failure out keeps its old value, which is 0 for
        // the callers here.
        if (!std::isfinite(v) || v < 0.0 || (positive && v == 0.0) || v > 1e6) {
            Problem(path, positive ? "expected a number of seconds above 0" : "expected a number of seconds, 0 or more");
            return false;
        }
        out = v;
        return true;
    }

    // Reads a text member. An absent optional key counts as success and leaves out untouched, but
    // a key that is present must hold a non-empty string even when it is optional.
    bool Text(const Json& parent, const char* key, const std::string& path, std::string& out, bool required) {
        if (!parent.contains(key)) {
            if (required) Problem(path + "." + key, std::string("missing \"") + key + "\"");
            return !required;
        }
        // Reached only when the key exists, which indexing a const object requires.
        const Json& j = parent[key];
        if (!j.is_string() || j.get<std::string>().empty()) {
            Problem(path + "." + key, "expected a non-empty text");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }

    // Fills t and returns true only if nothing was reported on the way. The type is read first
    // because it decides which other keys are allowed; without a known type the rest of the track
    // is not examined.
    bool ParseTrack(const Json& j, const std::string& path, TimelineTrack& t) {
        t.jsonPath = path;
        if (!j.is_object()) {
            Problem(path, "a track must be a JSON object");
            return false;
        }
        // Problems from earlier tracks are already in the shared list, so this track is judged by
        // growth from here. That is why the results of the Text calls for name and target can be
        // dropped.
        const std::size_t before = problems_.size();
        std::string type;
        if (!Text(j, "type", path, type, true)) return false;
        if (type == "animation") t.kind = TimelineTrackKind::Animation;
        else if (type == "activation") t.kind = TimelineTrackKind::Activation;
        else if (type == "audio") t.kind = TimelineTrackKind::Audio;
        else if (type == "event") t.kind = TimelineTrackKind::Event;
        else if (type == "camera") t.kind = TimelineTrackKind::Camera;
        else {
            Problem(path + ".type", "unknown track type '" + Echo(type) +
                                        "' (animation, activation, audio, event or camera)");
            return false;
        }
        switch (t.kind) {
            case TimelineTrackKind::Animation: Keys(j, path, {"type", "name", "target", "clips", "curves"}); break;
            case TimelineTrackKind::Activation: Keys(j, path, {"type", "name", "target", "clips", "afterStop"}); break;
            case TimelineTrackKind::Audio: Keys(j, path, {"type", "name", "target", "clips"}); break;
            case TimelineTrackKind::Event: Keys(j, path, {"type", "name", "target", "cues"}); break;
            case TimelineTrackKind::Camera: Keys(j, path, {"type", "name", "clips"}); break;
        }
        Text(j, "name", path, t.name, false);
        if (t.kind != TimelineTrackKind::Camera) Text(j, "target", path, t.target, true);

        if (t.kind == TimelineTrackKind::Event) {
            ParseCues(j, path, t);
        } else {
            // An animation track may have clips, curves or both. A missing clip list is a problem
            // unless curves are given; the other clip tracks must have one, though it may be
            // empty.
            const bool curves = t.kind == TimelineTrackKind::Animation && j.contains("curves");
            if (j.contains("clips") || !curves) ParseClips(j, path, t);
            if (curves) ParseCurves(j["curves"], path + ".curves", t);
        }
        if (t.kind == TimelineTrackKind::Activation && j.contains("afterStop")) {
            const Json& a = j["afterStop"];
            const std::string v = a.is_string() ? a.get<std::string>() : "";
            if (v == "revert") t.afterStop = ActivationAfterStop::Revert;
            else if (v == "active") t.afterStop = ActivationAfterStop::Active;
            else if (v == "inactive") t.afterStop = ActivationAfterStop::Inactive;
            else if (v == "keep") t.afterStop = ActivationAfterStop::Keep;
            else Problem(path + ".afterStop", "expected \"revert\", \"active\", \"inactive\" or \"keep\"");
        }
        return problems_.size() == before;
    }

    // Reads the clips, then sorts them and checks for overlaps. A faulty clip is reported and left
    // out while the loop goes on to the next one.
    void ParseClips(const Json& j, const std::string& path, TimelineTrack& t) {
        const std::string listPath = path + ".clips";
        if (!j.contains("clips") || !j["clips"].is_array()) {
            Problem(listPath, "expected a list of clips");
            return;
        }
        const Json& clips = j["clips"];
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const std::string p = listPath + IndexSegment(i);
            const Json& c = clips[i];
            if (!c.is_object()) {
                Problem(p, "a clip must be a JSON object");
                continue;
            }
            TimelineClip clip;
            clip.jsonPath = p;
            double length = 0.0;
            bool ok = true;
            // The &= form still runs the reader when ok is already false, where && would skip it,
            // so several faults of one clip are reported together.
            if (c.contains("start")) ok &= Seconds(c["start"], p + ".start", clip.start, false);
            else {
                Problem(p + ".start", "missing \"start\"");
                ok = false;
            }
            if (c.contains("duration")) ok &= Seconds(c["duration"], p + ".duration", length, true);
            else {
                Problem(p + ".duration", "missing \"duration\"");
                ok = false;
            }
            clip.end = clip.start + length;
            // Rounding can swallow a tiny length: near a start of 1e6 neighbouring doubles are
            // about 1e-10 apart, so adding 1e-12 leaves end equal to start and Contains could not
            // be true. The test needs ok, or a missing duration, with length still 0, would be
            // reported twice.
            if (ok && !(clip.end > clip.start)) {
                // So short that it would start and end at the same time.
                Problem(p + ".duration", "the clip is too short to be played");
                ok = false;
            }
            switch (t.kind) {
                case TimelineTrackKind::Animation: {
                    Keys(c, p, {"start", "duration", "state", "crossFade", "controller"});
                    ok &= Text(c, "state", p, clip.state, true);
                    // Hashed once at load; EnterAnimationClip then passes the number to the
                    // animator each time the clip starts.
                    clip.stateHash = Animator::NameHash(clip.state);
                    if (c.contains("crossFade")) {
                        double f = 0.0;
                        ok &= Seconds(c["crossFade"], p + ".crossFade", f, false);
                        clip.crossFade = static_cast<float>(f);
                    }
                    std::string controller;
                    if (c.contains("controller") && Text(c, "controller", p, controller, true)) {
                        std::string error;
                        // Loaded while parsing, so a controller that cannot be loaded refuses the
                        // timeline here and not in the middle of playback. The clip shares
                        // ownership and keeps it alive.
                        clip.controller = Assets::Load<AnimatorController>(controller, error);
                        if (!clip.controller) {
                            Problem(p + ".controller", "cannot load controller '" + Echo(controller) + "': " + error);
                            ok = false;
                        }
                    }
                    break;
                }
                case TimelineTrackKind::Audio: {
                    Keys(c, p, {"start", "duration", "clip", "volume"});
                    std::string name;
                    if (Text(c, "clip", p, name, true)) {
                        std::string error;
                        clip.audio = Assets::Load<AudioClip>(name, error);
                        if (!clip.audio) {
                            Problem(p + ".clip", "cannot load audio clip '" + Echo(name) + "': " + error);
                            ok = false;
                        }
                    } else {
                        ok = false;
                    }
                    if (c.contains("volume")) {
                        const Json& v = c["volume"];
                        // Written as a negated range so that NaN, which fails both comparisons, is
                        // refused as well. Both ends, 0 and 1, are allowed.
                        if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) {
                            Problem(p + ".volume", "expected a volume from 0 to 1");
                            ok = false;
                        } else {
                            clip.volume = v.get<float>();
                        }
                    }
                    break;
                }
                case TimelineTrackKind::Camera:
                    Keys(c, p, {"start", "duration", "camera"});
                    ok &= Text(c, "camera", p, clip.camera, true);
                    break;
                // Activation clips end up here, as they carry no more than their time span. Event
                // tracks go to ParseCues and do not reach this switch.
                default: Keys(c, p, {"start", "duration"}); break;
            }
            // Half-read clips stay out, so the overlap check below does not compare against
            // default times.
            if (ok) t.clips.push_back(std::move(clip));
        }
        // The file may list clips in any order, but ClipAt stops at the first later start. Each
        // clip keeps the jsonPath made from its place in the file, so messages stay right after
        // sorting.
        std::stable_sort(t.clips.begin(), t.clips.end(),
                         [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        // Comparing neighbours is enough in a sorted list: if each clip starts at or after the end
        // of the one before, no pair can overlap. Clips that touch pass, as with [0, 4) and [4,
        // 6), because 4 < 4 is false.
        for (std::size_t i = 1; i < t.clips.size(); ++i) {
            if (t.clips[i].start < t.clips[i - 1].end)
                Problem(t.clips[i].jsonPath, "overlaps the clip at " + t.clips[i - 1].jsonPath);
        }
    }

    void ParseCues(const Json& j, const std::string& path, TimelineTrack& t) {
        const std::string listPath = path + ".cues";
        if (!j.contains("cues") || !j["cues"].is_array()) {
            Problem(listPath, "expected a list of cues");
            return;
        }
        const Json& cues = j["cues"];
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const std::string p = listPath + IndexSegment(i);
            const Json& c = cues[i];
            if (!c.is_object()) {
                Problem(p, "a cue must be a JSON object");
                continue;
            }
            Keys(c, p, {"time", "cue"});
            TimelineCueMark m;
            m.jsonPath = p;
            bool ok = true;
            if (c.contains("time")) ok &= Seconds(c["time"], p + ".time", m.time, false);
            else {
                Problem(p + ".time", "missing \"time\"");
                ok = false;
            }
            ok &= Text(c, "cue", p, m.cue, true);
            if (ok) t.cues.push_back(std::move(m));
        }
        // FireCuesUpTo stops at the first cue that is still ahead, so cues must be in time order.
        // Cues may share a time, and the stable sort then keeps their order in the file.
        std::stable_sort(t.cues.begin(), t.cues.end(),
                         [](const TimelineCueMark& a, const TimelineCueMark& b) { return a.time < b.time; });
    }

    // Shared by both curves: the two key types differ only in their value, which convert makes
    // from the three numbers. Unlike a clip list, an empty key list is a problem.
    template <class Key, class Convert>
    void ParseKeys(const Json& j, const std::string& path, std::vector<Key>& out, Convert convert) {
        if (!j.is_array() || j.empty()) {
            Problem(path, "expected a list of keys");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string p = path + IndexSegment(i);
            const Json& k = j[i];
            if (!k.is_object()) {
                Problem(p, "a key must be a JSON object");
                continue;
            }
            Keys(k, p, {"time", "value"});
            Key key;
            bool ok = true;
            if (k.contains("time")) ok &= Seconds(k["time"], p + ".time", key.time, false);
            else {
                Problem(p + ".time", "missing \"time\"");
                ok = false;
            }
            const Json* v = k.contains("value") ? &k["value"] : nullptr;
            float xyz[3] = {0, 0, 0};
            bool valueOk = v && v->is_array() && v->size() == 3;
            // valueOk guards each pass, so elements are indexed only in an array of exactly three,
            // and the loop ends at the first bad one.
            for (std::size_t c = 0; valueOk && c < 3; ++c) {
                valueOk = (*v)[c].is_number() && std::isfinite((*v)[c].get<double>()) &&
                          std::abs((*v)[c].get<double>()) < 1e7;
                if (valueOk) xyz[c] = (*v)[c].get<float>();
            }
            if (!valueOk) {
                Problem(p + ".value", "expected [x, y, z]");
                ok = false;
            }
            // Keys are not sorted here; the file must list them in strictly rising order. The
            // samplers divide by the gap between two keys, and equal times would make that zero.
            // For times 0, 2, 2 the third key is refused.
            if (ok && !out.empty() && key.time <= out.back().time) {
                Problem(p + ".time", "keys must be in increasing time order");
                ok = false;
            }
            if (ok) {
                key.value = convert(Vector3(xyz[0], xyz[1], xyz[2]));
                out.push_back(key);
            }
        }
    }

    // Both lists are optional, and one that is absent leaves its key vector empty, which Apply
    // takes to mean that this part of the pose is not driven.
    void ParseCurves(const Json& j, const std::string& path, TimelineTrack& t) {
        if (!j.is_object()) {
            Problem(path, "expected {\"position\": [...], \"rotation\": [...]}");
            return;
        }
        Keys(j, path, {"position", "rotation"});
        if (j.contains("position"))
            ParseKeys(j["position"], path + ".position", t.positionKeys, [](const Vector3& v) { return v; });
        // The angles become quaternions at load, so SampleRotation blends orientations and not the
        // three angles.
        if (j.contains("rotation"))
            ParseKeys(j["rotation"], path + ".rotation", t.rotationKeys, [](const Vector3& v) { return Euler(v); });
    }

    TimelineAsset& asset_;
    const std::string& file_;
    std::vector<LoadProblem>& problems_;
};

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const Json& doc, const std::string& file,
                                                       std::vector<LoadProblem>& problems) {
    auto asset = std::make_shared<TimelineAsset>();
    const std::size_t before = problems.size();
    TimelineParser(*asset, file, problems).Parse(doc);
    // The caller's list may already hold entries from elsewhere, so only growth during this parse
    // refuses the asset.
    if (problems.size() != before) return nullptr;
    return asset;
}

// Text that is not valid JSON yields a single problem and never reaches the parser; otherwise
// FromJson decides.
std::shared_ptr<TimelineAsset> TimelineAsset::FromText(const std::string& text, const std::string& file,
                                                       std::vector<LoadProblem>& problems) {
    Json doc;
    LoadProblem p;
    if (!ParseJsonDocument(text, file, doc, p)) {
        problems.push_back(p);
        return nullptr;
    }
    return FromJson(doc, file, problems);
}

// Loader registered with Assets below. A bad name, an unreadable file and a faulty document each
// return nullptr with error set; for a faulty document the whole problem list is folded into that
// one text.
std::shared_ptr<TimelineAsset> TimelineAsset::LoadByName(const std::string& name, std::string& error) {
    const std::string path = Assets::PathOf("timelines", name, ".timeline.json");
    if (path.empty()) {
        error = "'" + Echo(name) + "' is not a valid timeline name";
        return nullptr;
    }
    std::string text;
    if (!Assets::ReadText(path, text, error)) return nullptr;
    std::vector<LoadProblem> problems;
    auto t = FromText(text, path, problems);
    if (!t) {
        error = ProblemsText(problems);
        return nullptr;
    }
    t->SetName(name);
    return t;
}

namespace {
// Registers the loader during static initialisation. The comma expression drops whatever
// RegisterLoader returns and gives the constant a value to hold.
const bool kTimelineLoader = (Assets::RegisterLoader<TimelineAsset>(&TimelineAsset::LoadByName), true);

// The result is also the number of keys at or before t. For key times 0, 2 and 5, t = -1 gives 0,
// t = 2 gives 2, and t = 5 gives 3, the size, meaning there is no later key.
template <class Key>
std::size_t Segment(const std::vector<Key>& keys, double t) {
    // Index of the first key after t (keys are few; a linear walk is fine).
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time <= t) ++i;
    return i;
}
}  // namespace

// Once both ends are ruled out, i lies between 1 and size - 1, so keys i - 1 and i both exist and
// enclose t.
Vector3 TimelineAsset::SamplePosition(const std::vector<TimelineVectorKey>& keys, double t) {
    if (keys.empty()) return Vector3(0.0f);
    const std::size_t i = Segment(keys, t);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    // With keys at 2 and 5, t = 3 gives (3 - 2) / (5 - 2), a third of the way. The fraction is
    // computed in double and narrowed last, which keeps precision late in a long timeline.
    return LerpUnclamped(a.value, b.value, static_cast<float>((t - a.time) / (b.time - a.time)));
}

// Picks its two keys as SamplePosition does, with the identity rotation for an empty list.
Quaternion TimelineAsset::SampleRotation(const std::vector<TimelineRotationKey>& keys, double t) {
    if (keys.empty()) return kQuaternionIdentity;
    const std::size_t i = Segment(keys, t);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    return Slerp(a.value, b.value, static_cast<float>((t - a.time) / (b.time - a.time)));
}

}  // namespace platform
