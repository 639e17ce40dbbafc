/*
 * Turns a JSON script of input into calls on the input system, frame by frame. FromText checks the
 * document with a Parser that collects problems and hands out a timeline only when there are none,
 * so playback can rely on checked, sorted data. Install registers the timeline as a feeder and
 * rewinds its cursors; FeedInput then advances the clock, moves strokes already down, applies the
 * events that came due and presses clicks last. Strokes in progress point into the event list,
 * which therefore must not change after parsing. A timeline counts either seconds or frames, and
 * that decides when events come due.
 */
#include "platform/input/InputTimeline.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Reflection.h"
#include "platform/net/Json.h"
#include "platform/storage/FileRead.h"
#include "platform/ui/UiPress.h"

namespace platform {
namespace {
using Json = nlohmann::json;
// Frame times are sums of float steps; an event due at 1.0 s must not slip a
// frame because 60 steps of 1/60 add up to 0.99999994.
constexpr double kTimeEpsilon = 1e-5;
// A timeline is a hand-written script; anything bigger is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

// Reading goes on after a problem, so one attempt can report several mistakes. What it fills in
// may be incomplete by then; it is fit for use only while problems is empty, which FromText tests
// at the end. One Parser serves one document, since its counters add up over the events.
class Parser {
public:
    std::vector<std::string> problems;
    std::size_t more = 0;  // problems found after the listed ones

    // Keeps the first kListedProblems messages and merely counts the rest, so a badly broken file
    // cannot grow the error text without limit.
    void Problem(const std::string& path, const std::string& message) {
        if (problems.size() < kListedProblems) problems.push_back(path + ": " + message);
        else ++more;
    }

    // Positions, axis values and durations are floats: a larger double
    // (1e300) would not convert (undefined; infinite in practice).
    static bool Finite(const Json& j) {
        // The is_number test has to come first, because get<double> throws on a text or a list. A
        // caller that gets true may convert with get<float>.
        return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
    }

    bool Point(const Json& j, const std::string& path, Vector2& out) {
        // out is written only when both numbers pass, so a refused point leaves the caller's value
        // as it was.
        if (j.is_array() && j.size() == 2 && Finite(j[0]) && Finite(j[1])) {
            out = Vector2(j[0].get<float>(), j[1].get<float>());
            return true;
        }
        Problem(path, "expected a point: a list of 2 numbers (pixels)");
        return false;
    }

    void Names(const Json& j, const std::string& path, std::vector<int>& out) {
        if (!j.is_array()) {
            Problem(path, "expected a list of button names");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            // A bad entry is reported under its own index and the rest of the list is still read.
            if (!j[i].is_string() || j[i].get<std::string>().empty()) Problem(path + IndexSegment(i), "expected a button name");
            else out.push_back(InputSystem::ButtonId(j[i].get<std::string>()));
        }
    }

    void MouseButtons(const Json& j, const std::string& path, std::vector<int>& out) {
        if (!j.is_array()) {
            Problem(path, "expected a list of mouse buttons (0..2)");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Compared in 64 bits before narrowing: 4294967296 read straight into an int would
            // become 0 and pass for a button. An unsigned value beyond the signed range turns
            // negative and falls to the < 0 test.
            if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() >= InputSystem::kMouseButtons)
                Problem(path + IndexSegment(i), "expected a mouse button 0, 1 or 2");
            else out.push_back(j[i].get<int>());
        }
    }

    void Keys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        // obj must already be known to be an object, since it.key() throws on a list; the callers
        // test that first. Reporting unknown keys means a misspelt "relase" refuses the timeline
        // instead of silently doing nothing.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                Problem(path + KeySegment(it.key()), "unknown key '" + Echo(it.key()) + "'");
        }
    }

    // Keeps points and distance the same length, distance[i] being the path length from the first
    // point to point i. The points [100, 200], [300, 200], [300, 250] give 0, 200, 250. FeedInput
    // searches these values for the segment the finger is on, so they must not decrease.
    void Stroke(const Json& j, const std::string& path, InputTimeline::Stroke& s) {
        if (!j.is_object()) {
            Problem(path, "expected a touch stroke object with \"finger\", \"points\" and \"duration\"");
            return;
        }
        Keys(j, path, {"finger", "points", "duration"});
        if (!j.contains("finger") || !j["finger"].is_number_integer() || j["finger"].get<std::int64_t>() < 0 ||
            j["finger"].get<std::int64_t>() >= InputSystem::kMaxTouches) {
            Problem(path + ".finger", "expected a finger number 0..9");
        } else {
            s.finger = j["finger"].get<int>();
        }
        if (!j.contains("points") || !j["points"].is_array() || j["points"].empty()) {
            Problem(path + ".points", "expected a list of points (at least one)");
        } else {
            const Json& pts = j["points"];
            // Summed in double: squaring a float step of 2e19 pixels already
            // overflows, and an infinite length turns every position into NaN.
            double total = 0.0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                Vector2 p;
                // Skipping a bad point lets later ones be checked too. The length then joins its
                // neighbours, which does no harm because the reported problem refuses the
                // timeline.
                if (!Point(pts[i], path + ".points" + IndexSegment(i), p)) continue;
                if (!s.points.empty()) {
                    const Vector2 b = s.points.back();
                    total += std::hypot(static_cast<double>(p.x) - b.x, static_cast<double>(p.y) - b.y);
                }
                // Tested before the cast to float below, which is undefined for a larger double.
                // Breaking off keeps one overlong stroke from being reported again at each later
                // point.
                if (total > static_cast<double>(std::numeric_limits<float>::max())) {
                    Problem(path + ".points" + IndexSegment(i), "the stroke is too long (pixels)");
                    break;
                }
                s.points.push_back(p);
                s.distance.push_back(static_cast<float>(total));
            }
        }
        // Without a duration the stroke keeps 0 seconds: it goes down in one frame and is lifted
        // in the next.
        if (j.contains("duration")) {
            if (!Finite(j["duration"]) || j["duration"].get<double>() < 0.0) Problem(path + ".duration", "expected seconds (a number of at least 0)");
            else s.duration = j["duration"].get<float>();
        }
    }

    // Malformed values count as well, so FromText can tell which kind of timeline was meant and
    // refuse a mix. An event with both keys counts as neither.
    std::size_t timeEvents = 0, frameEvents = 0;
    // Handed back through a member because Event has no field for it. FromText clears it before
    // each event; otherwise an event without a click would repeat the previous one.
    std::string clickPath;  // of the event just read

    void TouchChanges(const Json& j, const std::string& path, std::vector<InputTimeline::TouchChange>& out) {
        if (!j.is_array()) {
            Problem(path, "expected a list of finger changes");
            return;
        }
        static constexpr std::pair<const char*, TouchStage> kPhases[] = {{"Began", TouchStage::Began},
                                                                         {"Moved", TouchStage::Moved},
                                                                         {"Stationary", TouchStage::Stationary},
                                                                         {"Ended", TouchStage::Ended},
                                                                         {"Canceled", TouchStage::Canceled}};
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = path + IndexSegment(i);
            const Json& c = j[i];
            if (!c.is_object()) {
                Problem(at, "expected an object with \"finger\", \"phase\" and \"position\"");
                continue;
            }
            Keys(c, at, {"finger", "phase", "position"});
            InputTimeline::TouchChange change;
            bool ok = true;
            if (!c.contains("finger") || !c["finger"].is_number_integer() || c["finger"].get<std::int64_t>() < 0 ||
                c["finger"].get<std::int64_t>() >= InputSystem::kMaxTouches) {
                Problem(at + ".finger", "expected a finger number 0..9");
                ok = false;
            } else {
                change.finger = c["finger"].get<int>();
            }
            // A missing phase, one that is not a text and an unknown name all end at std::end, so
            // the one test below covers them. Names must match exactly, including case.
            const auto phase = c.contains("phase") && c["phase"].is_string()
                                   ? std::find_if(std::begin(kPhases), std::end(kPhases),
                                                  [&](const auto& p) { return c["phase"].get<std::string>() == p.first; })
                                   : std::end(kPhases);
            if (phase == std::end(kPhases)) {
                Problem(at + ".phase", "expected one of \"Began\", \"Moved\", \"Stationary\", \"Ended\", \"Canceled\"");
                ok = false;
            } else {
                change.phase = phase->second;
            }
            // Only a finger being lifted may leave out its position, and kKeepPosition then
            // records that the file gave none. A change that puts down, moves or rests a finger
            // needs a point.
            const bool lifting = ok && (change.phase == TouchStage::Ended || change.phase == TouchStage::Canceled);
            if (c.contains("position")) {
                // Point stands before ok in the && so that a bad position is reported even when
                // the finger or phase was already wrong.
                ok = Point(c["position"], at + ".position", change.position) && ok;
            } else if (lifting) {
                change.position = InputSystem::kKeepPosition;
            } else {
                Problem(at + ".position", "expected a point: a list of 2 numbers (pixels)");
                ok = false;
            }
            if (ok) out.push_back(change);
        }
    }

    void EventAt(const Json& j, const std::string& path, InputTimeline::Event& e) {
        if (!j.is_object()) {
            Problem(path, "expected an event object with \"time\"");
            return;
        }
        Keys(j, path, {"time", "frame", "axes", "press", "hold", "release", "touch", "mouse", "touches", "click"});
        // Three cases: "frame" alone, both keys, and otherwise "time", which also catches an event
        // with neither. A time event keeps frame at -1 and a frame event keeps time at 0; the
        // sorting in FromText builds on that.
        if (j.contains("frame") && !j.contains("time")) {
            const Json& f = j["frame"];
            if (!f.is_number_integer() || f.get<std::int64_t>() < 0) Problem(path + ".frame", "expected a frame number (an integer of at least 0)");
            else e.frame = f.get<std::int64_t>();
            ++frameEvents;
        } else if (j.contains("frame")) {
            Problem(path, "an event has \"time\" or \"frame\", not both");
        } else if (!j.contains("time") || !Finite(j["time"]) || j["time"].get<double>() < 0.0) {
            Problem(path + ".time", "expected seconds (a number of at least 0)");
            ++timeEvents;
        } else {
            e.time = j["time"].get<double>();
            ++timeEvents;
        }
        // Set as soon as an action key is present, even if its value is refused, so a malformed
        // action is not reported a second time as an empty event.
        bool any = false;
        if (j.contains("touches")) {
            any = true;
            TouchChanges(j["touches"], path + ".touches", e.touches);
        }
        if (j.contains("click")) {
            any = true;
            if (!j["click"].is_string() || j["click"].get<std::string>().empty())
                Problem(path + ".click", "expected the path of an interface object");
            else clickPath = j["click"].get<std::string>();
        }
        if (j.contains("axes")) {
            any = true;
            const Json& a = j["axes"];
            if (!a.is_object()) {
                Problem(path + ".axes", "expected an object of axis names and values");
            } else {
                for (auto it = a.begin(); it != a.end(); ++it) {
                    if (!Finite(it.value())) Problem(path + ".axes" + KeySegment(it.key()), "expected a number");
                    else if (it.key().empty()) Problem(path + ".axes", "an axis name is empty");
                    else e.axes.emplace_back(InputSystem::AxisId(it.key()), it.value().get<float>());
                }
            }
        }
        if (j.contains("press")) any = true, Names(j["press"], path + ".press", e.press);
        if (j.contains("hold")) any = true, Names(j["hold"], path + ".hold", e.hold);
        if (j.contains("release")) any = true, Names(j["release"], path + ".release", e.release);
        if (j.contains("touch")) {
            any = true;
            e.hasStroke = true;
            Stroke(j["touch"], path + ".touch", e.stroke);
        }
        if (j.contains("mouse")) {
            any = true;
            const Json& m = j["mouse"];
            const std::string mp = path + ".mouse";
            if (!m.is_object()) {
                Problem(mp, "expected an object with \"position\", \"press\", \"hold\" or \"release\"");
            } else {
                Keys(m, mp, {"position", "press", "hold", "release"});
                // The flag takes Point's result, so playback sets the mouse position only for
                // events that gave a valid one.
                if (m.contains("position")) e.hasMousePosition = Point(m["position"], mp + ".position", e.mousePosition);
                if (m.contains("press")) MouseButtons(m["press"], mp + ".press", e.mousePress);
                if (m.contains("hold")) MouseButtons(m["hold"], mp + ".hold", e.mouseHold);
                if (m.contains("release")) MouseButtons(m["release"], mp + ".release", e.mouseRelease);
            }
        }
        if (!any)
            Problem(path, "an event needs at least one of \"axes\", \"press\", \"hold\", \"release\", \"touch\", \"mouse\", "
                          "\"touches\", \"click\"");
    }
};

// Newlines go between the lines and not after the last, so an empty list gives an empty text.
std::string Join(const std::vector<std::string>& lines, const std::string& prefix) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += "\n";
        out += prefix + l;
    }
    return out;
}
}  // namespace

std::unique_ptr<InputTimeline> InputTimeline::FromText(const std::string& text, std::string& error) {
    // Every parser exception is an error here (a number too large for a
    // double as well as bad syntax), and so is nesting deeper than kMaxJsonDepth.
    JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        error = parsed.path + ": not valid JSON: " + parsed.error;
        return nullptr;
    }
    Json doc = std::move(parsed.value);
    Parser p;
    std::unique_ptr<InputTimeline> t(new InputTimeline());
    // A root that is not an object ends the parse at once, since nothing below could be looked up
    // in it. Later problems are collected in p instead.
    if (!doc.is_object()) {
        error = "$: an input timeline holds an object with \"events\"";
        return nullptr;
    }
    p.Keys(doc, "$", {"description", "events", "seed", "scene", "frames"});
    if (doc.contains("seed")) {
        const Json& seed = doc["seed"];
        // The JSON library stores a whole number without a minus sign as unsigned, so -1 and 7.0
        // fail here before the range is looked at.
        if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > 0xffffffffull)
            p.Problem("$.seed", "expected a seed: an integer 0..4294967295");
        else t->seed_ = seed.get<std::uint32_t>();
    }
    if (doc.contains("scene")) {
        if (!doc["scene"].is_string() || doc["scene"].get<std::string>().empty()) p.Problem("$.scene", "expected a scene name");
        else t->scene_ = doc["scene"].get<std::string>();
    }
    if (doc.contains("frames")) {
        const Json& frames = doc["frames"];
        if (!frames.is_array()) {
            p.Problem("$.frames", "expected a list of frame times (seconds)");
        } else {
            t->frameSeconds_.reserve(frames.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (!Parser::Finite(frames[i]) || frames[i].get<double>() < 0.0)
                    p.Problem("$.frames" + IndexSegment(i), "expected seconds (a number of at least 0)");
                else t->frameSeconds_.push_back(frames[i].get<double>());
            }
        }
    }
    if (!doc.contains("events") || !doc["events"].is_array()) {
        p.Problem("$.events", "expected a list of events");
    } else {
        const Json& events = doc["events"];
        // Sized once and filled in file order. Index i has to agree with the $.events path in the
        // messages, so the real sorting waits until the checks are done.
        t->events_.resize(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            p.clickPath.clear();
            p.EventAt(events[i], "$.events" + IndexSegment(i), t->events_[i]);
            // Clicks get a list and cursor of their own, carrying their event's frame and time,
            // because FeedInput runs them after the frame's other events.
            if (!p.clickPath.empty()) t->clicks_.push_back(Click{t->events_[i].frame, t->events_[i].time, p.clickPath});
        }
        if (p.timeEvents > 0 && p.frameEvents > 0)
            p.Problem("$.events", "the events mix \"time\" and \"frame\"; a timeline counts one or the other");
        t->countsFrames_ = p.frameEvents > 0;
        // Strokes of one finger may not overlap: the second would be lost.
        std::vector<std::pair<double, std::size_t>> ends(InputSystem::kMaxTouches, {-1.0, 0});
        // The overlap check needs time order while its messages need file positions, so it walks a
        // sorted list of indexes and leaves events_ alone.
        std::vector<std::size_t> order(events.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return t->events_[a].time < t->events_[b].time; });
        for (std::size_t i : order) {
            const Event& e = t->events_[i];
            if (!e.hasStroke || t->countsFrames_) continue;  // frame-counted strokes start when they are reached
            auto& [end, owner] = ends[static_cast<std::size_t>(e.stroke.finger)];
            // A stroke at 2.0 with duration 0.5 ends at 2.5: the same finger starting at 2.5 is
            // refused, at 2.6 it passes. Equal times count as an overlap because the lift and the
            // new touch would come due together.
            if (end >= 0.0 && e.time <= end)
                p.Problem("$.events" + IndexSegment(i) + ".touch", "finger " + std::to_string(e.stroke.finger) +
                                                                       " is still down from the stroke at $.events" +
                                                                       IndexSegment(owner));
            end = e.time + e.stroke.duration;
            owner = i;
        }
    }
    // FeedInput calls points.front() and points.back() without testing for an empty list. This
    // return is what keeps half-read events from reaching it.
    if (!p.problems.empty()) {
        if (p.more > 0) p.problems.push_back("\u2026 and " + GroupedCount(p.more) + " more problem" + (p.more == 1 ? "" : "s"));
        error = Join(p.problems, "");
        return nullptr;
    }
    // One comparison serves both kinds: timed events share frame -1 and fall through to time,
    // frame-counted ones share time 0. The sort must be stable to keep file order among equals,
    // and FeedInput's cursor depends on the order.
    std::stable_sort(t->events_.begin(), t->events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame || (a.frame == b.frame && a.time < b.time); });
    std::stable_sort(t->clicks_.begin(), t->clicks_.end(),
                     [](const Click& a, const Click& b) { return a.frame < b.frame || (a.frame == b.frame && a.time < b.time); });
    t->active_.reserve(InputSystem::kMaxTouches);
    return t;
}

std::unique_ptr<InputTimeline> InputTimeline::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (ReadError failure = ReadRegularFile(path, kMaxFileBytes, text)) {
        error = failure.fault == ReadFault::TooLarge
                    ? path + ": the input timeline is larger than 16 MB"
                    : path + ": cannot read the input timeline: " + failure.message;
        return nullptr;
    }
    std::string problems;
    auto t = FromText(text, problems);
    if (!t) {
        // FromText puts one problem on each line, so its text is split again to place the file
        // name before every one.
        std::vector<std::string> lines;
        std::istringstream split(problems);
        for (std::string line; std::getline(split, line);) lines.push_back(line);
        error = Join(lines, path + ": ");
    }
    return t;
}

// The input system was given this object's address, so it has to drop it before the object is
// gone.
InputTimeline::~InputTimeline() { Uninstall(); }

void InputTimeline::Install(Engine& engine) {
    // Leaving the previous system first allows a second Install, on the same engine or another.
    // The resets below then replay the parsed events from the start.
    Uninstall();
    system_ = &InputSystem::Of(engine);
    system_->AddFeeder(this);
    next_ = 0;
    nextClick_ = 0;
    elapsed_ = 0.0;
    frame_ = 0;
    firstFrame_ = true;
    active_.clear();
}

void InputTimeline::Uninstall() {
    if (system_) system_->RemoveFeeder(this);
    system_ = nullptr;
}

void InputTimeline::OnInputSystemGone(InputSystem& input) {
    // Only forgets the pointer. Without this, the Uninstall in the destructor would call
    // RemoveFeeder on a system that no longer exists.
    if (system_ == &input) system_ = nullptr;
}

bool InputTimeline::Finished() const {
    // FeedInput does not advance nextClick_ in a frame-counted timeline, so waiting for its clicks
    // would mean never finishing.
    return next_ >= events_.size() && active_.empty() && (countsFrames_ || nextClick_ >= clicks_.size());
}

void InputTimeline::FeedInput(InputSystem& input, float deltaTime) {
    // The first frame after installing is time 0.
    if (!firstFrame_) elapsed_ += deltaTime;
    firstFrame_ = false;

    // Strokes already down move on (one begun this frame stays at its start).
    for (std::size_t i = 0; i < active_.size();) {
        const Stroke& s = *active_[i].stroke;
        const double t = elapsed_ - active_[i].start;
        // Tested before the division below, so a stroke of zero duration ends here. The lift uses
        // the exact last point, whatever the frame times were. After the erase the next stroke
        // sits at index i, hence no increment.
        if (t + kTimeEpsilon >= s.duration) {
            input.TouchNow(s.finger, TouchStage::Ended, s.points.back());
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Time becomes path length, which gives even speed across segments of different lengths.
        // With distances 0 and 200 and a duration of 0.5, t = 0.25 gives along = 100; the search
        // stops at k = 1, f is 0.5, and the finger is halfway between the two points.
        const float along = s.distance.back() * static_cast<float>(t / s.duration);
        std::size_t k = 1;
        while (k < s.points.size() && s.distance[k] < along) ++k;
        // Covers a stroke of a single point, where k = 1 is already past the end, and rounding
        // that carries along beyond the last distance.
        Vector2 at = s.points.back();
        if (k < s.points.size()) {
            const float span = s.distance[k] - s.distance[k - 1];
            // If the first two points coincide, span is 0 while along is still 0; taking f = 1
            // avoids dividing zero by zero.
            const float f = span > 0.0f ? (along - s.distance[k - 1]) / span : 1.0f;
            at = Lerp(s.points[k - 1], s.points[k], f);
        }
        input.TouchNow(s.finger, TouchStage::Moved, at);
        ++i;
    }

    // Frames are numbered from 0 after Install. The loop below may apply several events in one
    // call, so a long frame catches up on those it passed.
    const std::int64_t frame = frame_++;
    while (next_ < events_.size() &&
           (countsFrames_ ? events_[next_].frame <= frame : events_[next_].time <= elapsed_ + kTimeEpsilon)) {
        const Event& e = events_[next_++];
        for (const auto& [id, value] : e.axes) input.SetAxis(id, value);
        // Releases go before presses and holds, here and for the mouse, so an event that releases
        // and holds the same button makes the hold call last.
        for (int id : e.release) input.ReleaseNow(id);
        for (int id : e.press) input.TapNow(id);
        for (int id : e.hold) input.HoldNow(id);
        if (e.hasMousePosition) input.SetMousePosition(e.mousePosition);
        // The three flags stand for press, hold and release in that order, and each call sets
        // exactly one.
        for (int b : e.mouseRelease) input.MouseNow(b, false, false, true);
        for (int b : e.mousePress) input.MouseNow(b, true, false, false);
        for (int b : e.mouseHold) input.MouseNow(b, false, true, false);
        if (e.hasStroke) {
            input.TouchNow(e.stroke.finger, TouchStage::Began, e.stroke.points.front());
            // The pointer stays valid because events_ is not changed after parsing. A timed stroke
            // starts at its written time, not at the frame that noticed it: due at 1.0 but seen at
            // 1.01, it is 0.03 s along when the clock reads 1.03.
            active_.push_back(ActiveStroke{&e.stroke, countsFrames_ ? elapsed_ : e.time});
        }
        for (const TouchChange& c : e.touches) input.TouchNow(c.finger, c.phase, c.position);
    }
    // A click may run any game code (even a scene load), so it comes last
    // and reads nothing of this frame's state after it.
    while (!countsFrames_ && nextClick_ < clicks_.size() && clicks_[nextClick_].time <= elapsed_ + kTimeEpsilon) {
        // The path is copied and the cursor moved on before the press, so the click is already
        // used up when game code runs.
        const std::string path = clicks_[nextClick_++].path;
        // A handler replaces UiPress altogether and reports its own failures, so only the count is
        // kept here. From UiPress an empty text means success.
        if (clickHandler_) {
            if (!clickHandler_(path)) ++failedClicks_;
            continue;
        }
        const std::string problem = UiPress::ByPath(path);
        if (!problem.empty()) {
            ++failedClicks_;
            Log::Error("input timeline: cannot press '" + path + "': " + problem);
        }
    }
}

}  // namespace platform
