#pragma once
// What `tavrel` draws with: screenshots of a headless run (offscreen, fixed
// size) and the real-time window of `tavrel play`.
#include <memory>
#include <string>
#include <vector>

#include "app/RunCommand.h"

namespace platform {
class Engine;
}

namespace app {

// "WxH" (e.g. "1280x720") into pixels; false when malformed or outside 16..8192.
bool ParseSize(const std::string& text, int& width, int& height);

// `--screenshot S:FILE` requests of a run: at the first frame at or after S
// seconds the frame is drawn offscreen and written to FILE as a PNG.
class Screenshots {
public:
    Screenshots();
    ~Screenshots();

    // Parses the requests; false with `error` naming the bad one.
    bool Parse(const std::vector<std::string>& requests, const std::string& size, std::string& error);
    bool Empty() const { return shots_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Takes the shots that are due at the engine's time. Returns false when
    // one could not be taken (`error` says why); lines for the log go to `said`.
    bool TakeDue(platform::Engine& engine, std::vector<std::string>& said, std::string& error);

private:
    struct Shot {
        double at = 0.0;
        std::string file;
        bool done = false;
    };
    struct Gpu;
    std::vector<Shot> shots_;
    int width_ = 1280;
    int height_ = 720;
    std::unique_ptr<Gpu> gpu_;
};

struct PlayOptions {
    RunOptions run;
    std::string size = "1280x720";
    bool phone = false;  // the mouse acts as a finger on a touch screen
    double seconds = 0.0;  // > 0: close after this many seconds of play
};

// `tavrel play`: the scene in a window, in real time, until the window closes
// or the game quits. Returns a RunStatus.
int Play(const PlayOptions& options);

}  // namespace app
