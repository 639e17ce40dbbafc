#include "app/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Transform.h"
#include "platform/math/NumberFormat.h"
#include "platform/input/InputTimeline.h"
#include "platform/run/RunServices.h"
#include "platform/ui/UiPress.h"

namespace app {
namespace {

// Stops the run at the first line containing a text.
class StopOnLog final : public platform::ILogSink {
public:
    explicit StopOnLog(std::string text) : text_(std::move(text)) {}
    void Write(platform::LogLevel, std::string_view line, bool) override {
        if (!text_.empty() && line.find(text_) != std::string_view::npos) hit_ = true;
    }
    bool ReceivesWhenDisabled() const override { return true; }
    bool Hit() const { return hit_; }

private:
    std::string text_;
    bool hit_ = false;
};

class QuietConsole final : public platform::ILogSink {
public:
    explicit QuietConsole(bool quiet) : quiet_(quiet) {}
    void Write(platform::LogLevel level, std::string_view text, bool whileDisabled) override {
        if (quiet_ && level == platform::LogLevel::Info) return;
        console_.Write(level, text, whileDisabled);
    }

private:
    bool quiet_;
    platform::ConsoleLogSink console_;
};

struct Press {
    std::string path;
    double at = 0.0;
    bool done = false;
};

bool ParsePresses(const std::vector<std::string>& entries, std::vector<Press>& out) {
    for (const auto& entry : entries) {
        const auto at = entry.rfind('@');
        if (at == std::string::npos || at == 0) {
            std::fprintf(stderr, "tavrel: --press expects PATH@SECONDS, got '%s'\n", entry.c_str());
            return false;
        }
        Press p;
        p.path = entry.substr(0, at);
        try {
            std::size_t used = 0;
            p.at = std::stod(entry.substr(at + 1), &used);
            if (used != entry.size() - at - 1 || p.at < 0) throw std::invalid_argument("bad");
        } catch (...) {
            std::fprintf(stderr, "tavrel: --press '%s': the time must be a number of seconds\n", entry.c_str());
            return false;
        }
        out.push_back(p);
    }
    return true;
}

}  // namespace

int Run(const RunOptions& options) {
    QuietConsole console(options.quiet);
    platform::Log::AddSink(&console);
    StopOnLog stopper(options.untilLog);
    platform::Log::AddSink(&stopper);
    struct Unhook {
        platform::ILogSink* a;
        platform::ILogSink* b;
        ~Unhook() {
            platform::Log::RemoveSink(a);
            platform::Log::RemoveSink(b);
        }
    } unhook{&console, &stopper};

    std::vector<Press> presses;
    if (!ParsePresses(options.presses, presses)) return 1;

    if (!options.assets.empty()) platform::Assets::SetRoot(options.assets);
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec) {
            std::fprintf(stderr, "tavrel: cannot create the data folder '%s': %s\n", options.dataDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }

    std::string scene = options.scene;
    if (scene.empty()) {
        const auto& build = platform::ProjectSettings::Current().BuildScenes();
        if (build.empty()) {
            std::fprintf(stderr, "tavrel: the build list (%s/build.json) has no scenes\n",
                         platform::Assets::Root().c_str());
            return 1;
        }
        scene = build.front();
    }

    platform::Engine engine;
    engine.SetMobilePlatform(true);
    platform::RunServiceOptions services;
    services.dataFolder = options.dataDir;
    services.seed = options.seed;
    services.eventsFile = options.eventsFile;
    try {
        platform::InstallRunServices(engine, services);
    } catch (const platform::RunServiceError& e) {
        std::fprintf(stderr, "tavrel: %s\n", e.what());
        return 1;
    }

    std::unique_ptr<platform::InputTimeline> timeline;
    if (!options.inputFile.empty()) {
        std::string error;
        timeline = platform::InputTimeline::LoadFile(options.inputFile, error);
        if (!timeline) {
            std::fprintf(stderr, "tavrel: the input timeline was refused:\n%s\n", error.c_str());
            return 1;
        }
        timeline->Install(engine);
    }

    const std::string path = platform::SceneLoading::FilePath(scene);
    if (path.empty() || !std::filesystem::exists(path)) {
        std::fprintf(stderr, "tavrel: unknown scene '%s' (no file %s)\n", scene.c_str(),
                     path.empty() ? "for that name" : path.c_str());
        return 1;
    }
    std::vector<platform::LoadProblem> problems;
    if (!platform::SceneLoading::LoadNow(scene, platform::LoadMode::Replace, &problems)) {
        std::fprintf(stderr, "tavrel: the scene '%s' was refused:\n", scene.c_str());
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.ToString().c_str());
        return 1;
    }

    const double dt = 1.0 / options.fps;
    const long long maxFrames =
        options.frames >= 0 ? options.frames : static_cast<long long>(options.seconds * options.fps + 0.5);
    int status = 0;
    for (long long frame = 0; frame < maxFrames; ++frame) {
        engine.Step(dt);
        // Presses land between frames, as a tap would.
        for (Press& p : presses) {
            if (p.done || engine.UnscaledTime() + 1e-9 < p.at) continue;
            p.done = true;
            const std::string problem = platform::UiPress::ByPath(p.path);
            if (problem.empty()) {
                platform::Log::Info("tavrel: pressed '" + p.path + "'");
            } else {
                platform::Log::Error("tavrel: cannot press '" + p.path + "': " + problem);
                status = 1;
            }
        }
        if (!options.watches.empty() && engine.FrameCount() % static_cast<long long>(options.fps + 0.5) == 0) {
            for (const std::string& w : options.watches) {
                platform::SceneObject* go = engine.FindSceneObject(w);
                if (!go) {
                    platform::Log::Info("tavrel: watch '" + w + "': not found (or inactive)");
                    continue;
                }
                const platform::Vector3 p = go->GetTransform().GetPosition();
                platform::Log::Info("tavrel: watch '" + w + "' at " + platform::FormatFixed(engine.UnscaledTime(), 1) +
                                    " s: (" + platform::FormatFixed(p.x, 2) + ", " + platform::FormatFixed(p.y, 2) +
                                    ", " + platform::FormatFixed(p.z, 2) + ")");
            }
        }
        if (stopper.Hit() || engine.QuitRequested()) break;
    }
    return status;
}

}  // namespace app
