#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    std::string scene;
    std::string dataDir;
    std::string assets;
    // Long enough for the splash to hand over to the main menu.
    double seconds = 20.0;
    long long frames = -1;
    double fps = 60.0;
    std::uint32_t seed = 0;
    bool seedGiven = false;    // --seed was given: it wins over a recording's seed
    bool lengthGiven = false;  // --seconds or --frames was given: it wins over a recording's length
    std::vector<std::string> presses;  // PATH@SECONDS
    std::string inputFile;
    // SCENE:FILE: the hand-written timeline FILE is installed each time SCENE
    // has loaded (from the next frame on), replacing the one playing.
    std::vector<std::string> inputOn;
    std::string recordFile;  // write the session's input as a timeline (InputRecorder)
    std::string stateFile;   // write the end state's detailed digest
    std::vector<std::string> watches;  // PATH (position) or PATH:Component.field
    std::string untilLog;
    std::string eventsFile;
    std::string networksFile;  // ad network profile; empty: the healthy built-in behaviour
    bool quiet = false;
    std::vector<std::string> screenshots;  // SECONDS:FILE.png, drawn offscreen
    std::string screenshotSize;            // WxH of the screenshots; empty: 1280x720
    std::string deviceProfile;               // empty: the built-in phone
    std::vector<std::string> installedApps;  // packages installed besides the profile's
    std::string dialogAnswers;               // native dialog answers file
    std::string promoDir;                    // local promotion set; empty: the build's sample set
};

// Exit statuses of `tavrel run`.
enum RunStatus : int {
    kRunClean = 0,    // played to the end (or to a stop condition) without failure
    kRunRefused = 1,  // an option was invalid, the run could not start, or a --press found no button
    kRunFailed = 2,   // played, but a scene failed to load, a save failed or an error was contained
};

// Plays `options` in a RunSession (see RunSession.h) and returns its status.
int Run(const RunOptions& options);

}  // namespace app
