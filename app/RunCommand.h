#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    std::string scene;
    std::string dataDir;
    std::string assets;
    double seconds = 10.0;
    long long frames = -1;
    double fps = 60.0;
    std::uint32_t seed = 0;
    std::vector<std::string> presses;  // PATH@SECONDS
    std::string inputFile;
    std::vector<std::string> watches;  // object paths whose position is logged each second
    std::string untilLog;
    std::string eventsFile;
    bool quiet = false;
};

// Exit codes: 0 played to the end (or stop condition), 1 the scene could not
// be loaded or an option was invalid.
int Run(const RunOptions& options);

}  // namespace app
