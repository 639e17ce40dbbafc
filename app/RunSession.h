#pragma once
// One `tavrel run`: owns everything the run uses (the engine with the
// standard services of a run, among them the device and the HTTP client, the
// failure counter, the input timeline, the log sinks) and tears it down in one
// fixed order on every path, also when the run is refused half-way through
// its set-up.
//
//   SetUp     options checked, services created (CreateServices), start
//             scene loaded; false when the run cannot start. From here on
//             each scene load is printed as the command's own line.
//   Loop      frames on the manual clock (a recording's own frame times
//             when the input timeline has them), presses and recorded
//             clicks, watches, stop conditions
//   Finish    the end state: its digest printed ("tavrel: state digest H"),
//             --state written, the --record recording written
//   Teardown  services destroyed (DestroyServices), the exit status
//
// Exit status (RunStatus): 1 when the set-up was refused or a --press found
// no button; otherwise 2 when a scene failed to load, a save failed or an
// error was contained during the run (teardown included); else 0.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunCommand.h"
#include "app/FrontEnd.h"
#include "app/RunConsole.h"
#include "app/StateDigest.h"
#include "app/Watch.h"
#include "platform/core/RunFailures.h"

namespace platform {
class Engine;
class InputRecorder;
class InputTimeline;
}  // namespace platform

namespace app {

class RunSession {
public:
    explicit RunSession(RunOptions options, ConsoleStreams console = {});
    // Tears down when Teardown has not run.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // SetUp, Loop and Finish when it succeeded, Teardown; the exit status.
    int Run();

    bool SetUp();
    void Loop();
    // After Loop, while the engine lives. A recording or state file that
    // cannot be written makes the run refused (status 1).
    void Finish();
    // The digest of the state now (set up only) and the one Finish printed.
    StateDigest Digest() const;
    const StateDigest& FinalDigest() const { return finalDigest_; }
    // Destroys the services (once) and returns the exit status.
    int Teardown();

    // Between frames (Loop does it; a front end with its own loop calls it
    // before each step): installs the --input-on timeline of a scene that
    // loaded during the last frame.
    void InstallSceneTimeline();
    // After a step of a front end's own loop: the --press presses now due.
    void ApplyDuePresses() { ApplyPresses(); }

    // While set up: the engine of the run.
    platform::Engine* engine() const { return engine_.get(); }
    // Scene loads and contained errors as they happen; failed saves (the save
    // code's own count) are added by Teardown.
    const platform::RunFailureCounts& Failures() const { return failures_; }

private:
    struct Press {
        std::string path;
        double at = 0.0;
        bool done = false;
    };

    bool ParsePresses();
    bool ParseWatches();
    // The services of the run, created in one place (InstallRunServices and
    // this session's own); DestroyServices ends them in one fixed order.
    bool CreateServices();
    void DestroyServices();
    bool LoadStartScene();
    bool LoadTimeline();
    // --input-on: each scene's timeline, read at set-up.
    bool LoadSceneTimelines();
    void ApplyPresses();
    void ReportOpenedAddresses();
    // Clicks of the input timeline due before frame `frame` (0-based since
    // the timeline was installed).
    void ApplyClicks(long long frame);
    // Presses a button by path as --press does; false when it could not.
    bool PressPath(const std::string& path);
    // A click of a hand-written timeline: a button it cannot press fails the run as --press does.
    bool PressTimelineClick(const std::string& path);
    void ObserveWatches();
    void TakeScreenshots();
    // A reason the run cannot start, printed as the command's own error.
    bool Refuse(const std::string& message);
    // A line of the command's own, printed even while the log is switched off.
    void Say(platform::LogLevel level, std::string_view text);

    RunOptions options_;
    RunConsole console_;
    StopOnLog stopper_;
    platform::RunFailureCounts failures_;
    int failedSavesBefore_ = 0;  // the save code's process-wide count at set-up
    bool sinksAdded_ = false;
    int status_ = -1;  // set by Teardown
    bool refused_ = false;
    bool pressFailed_ = false;
    bool logWasEnabled_ = true;
    std::string previousAssetsRoot_;
    bool setAssetsRoot_ = false;

    std::vector<Press> presses_;
    std::vector<Watch> watches_;
    Screenshots screenshots_;
    bool screenshotFailed_ = false;
    long long secondFrames_ = 60;

    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::InputTimeline> timeline_;
    struct SceneTimeline {
        std::string scene;
        std::string file;
        std::unique_ptr<platform::InputTimeline> timeline;
    };
    std::vector<SceneTimeline> sceneTimelines_;
    SceneTimeline* dueSceneTimeline_ = nullptr;    // its scene loaded; installed between frames
    platform::InputTimeline* playing_ = nullptr;  // the scene timeline installed last
    std::size_t nextClick_ = 0;
    std::unique_ptr<platform::InputRecorder> recorder_;
    StateDigest finalDigest_;
};

}  // namespace app
