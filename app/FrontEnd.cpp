/*
 * Plays the game in a window or headless, and takes timed screenshots offscreen. Play sets up a
 * RunSession and loops over events, engine step and drawing; if no real window can be had it hands
 * over to PlayHeadless, which goes through Run instead. Screenshots works apart from both: Parse
 * fills its list, and TakeDue must be called repeatedly to draw the shots that have come due. Both
 * ways of drawing share DrawPath, which extracts a snapshot from the engine and renders it.
 * Objects that use GL go before their context, which fixes the scopes in Play.
 */
#include "app/FrontEnd.h"

#include <SDL2/SDL.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/DevOverlay.h"
#include "app/RunSession.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/render/FontTextLayout.h"
#include "platform/render/RenderExtract.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/GlyphAtlasPages.h"
#include "platform/render/gles/ImageFile.h"
#include "platform/render/gles/OffscreenGl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"

namespace app {

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    try {
        std::size_t a = 0, b = 0;
        const int w = std::stoi(text.substr(0, x), &a);
        const int h = std::stoi(text.substr(x + 1), &b);
        // Both numbers must use up all their text, which stoi alone does not demand. For 1280x720
        // x is 4, a is 4 and b is 3, which fits; 1280x720p leaves b at 3 where 4 is needed and is
        // refused.
        if (a != x || b != text.size() - x - 1) return false;
        if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
        // The outputs are written only on success, so after a refusal the caller still has its old
        // values.
        width = w;
        height = h;
        return true;
    } catch (...) {
        // stoi throws on text without a number and on overflow; both count as a bad size.
        return false;
    }
}

namespace {

// The renderer and the extractor with the font path's text between them.
// Without fonts, texts are drawn as faint boxes and a warning says why.
struct DrawPath {
    platform::gles::GlesRenderer renderer;
    platform::RenderExtractor extractor;
    platform::FontTextLayout text;
    // Built from text, so text must stay declared above it.
    platform::gles::GlyphAtlasPages atlas{text.Atlas()};
    platform::RenderSnapshot snapshot;

    DrawPath() {
        std::string error;
        if (text.Open(error)) {
            extractor.SetTextLayout(&text);
            renderer.SetGlyphAtlasSource(&atlas);
        } else {
            platform::Log::Warning("texts are drawn as boxes: " + error);
        }
    }
    // The extractor and renderer are given pointers to text and atlas inside this object, which a
    // copy would leave aimed at the original.
    DrawPath(const DrawPath&) = delete;
    DrawPath& operator=(const DrawPath&) = delete;
};

}  // namespace

struct Screenshots::Gpu {
    // Declared first so that it is destroyed last, after the renderer in draw.
    platform::gles::OffscreenGl context;
    DrawPath draw;
    platform::gles::ImagePixels pixels;
};

Screenshots::Screenshots() = default;
// Defined here, where Gpu is a complete type, as destroying gpu_ needs.
Screenshots::~Screenshots() = default;

bool Screenshots::Parse(const std::vector<std::string>& requests, const std::string& size, std::string& error) {
    if (!size.empty() && !ParseSize(size, width_, height_)) {
        error = "--size expects WIDTHxHEIGHT (16..8192 pixels each), got '" + size + "'";
        return false;
    }
    for (const std::string& r : requests) {
        // The first colon splits the request, so the file name may hold more of them: 2.5:a.png
        // gives the time 2.5 and the file a.png.
        const auto colon = r.find(':');
        Shot s;
        bool ok = colon != std::string::npos && colon > 0 && colon + 1 < r.size();
        if (ok) {
            try {
                std::size_t used = 0;
                s.at = std::stod(r.substr(0, colon), &used);
                // A NaN time fails the comparison and is refused like a negative one.
                ok = used == colon && s.at >= 0.0;
            } catch (...) {
                ok = false;
            }
        }
        s.file = ok ? r.substr(colon + 1) : "";
        // At least five characters, because a bare .png has no name in front.
        if (!ok || s.file.size() < 5 || s.file.compare(s.file.size() - 4, 4, ".png") != 0) {
            error = "--screenshot expects SECONDS:FILE.png, got '" + r + "'";
            return false;
        }
        shots_.push_back(s);
    }
    return true;
}

bool Screenshots::TakeDue(platform::Engine& engine, std::vector<std::string>& said, std::string& error) {
    for (Shot& s : shots_) {
        // The small tolerance lets a shot fire on its step when summed step times land just below
        // the time asked for.
        if (s.done || engine.UnscaledTime() + 1e-9 < s.at) continue;
        s.done = true;
        if (!gpu_) {
            // Made for the first due shot, so no offscreen context is created when none comes due.
            // make_unique builds the DrawPath before Create runs, so its constructors cannot count
            // on this context.
            gpu_ = std::make_unique<Gpu>();
            if (!gpu_->context.Create(width_, height_, error)) {
                error = "cannot draw offscreen: " + error;
                return false;
            }
            said.push_back("tavrel: renderer " + platform::gles::DescribeContext());
        }
        gpu_->context.Bind();
        DrawPath& draw = gpu_->draw;
        draw.renderer.SetTarget(gpu_->context.Framebuffer());
        draw.extractor.Extract(engine, width_, height_, draw.snapshot);
        draw.renderer.Render(draw.snapshot);
        if (!draw.renderer.LastError().empty()) {
            error = "the renderer failed: " + draw.renderer.LastError();
            return false;
        }
        gpu_->pixels.width = width_;
        gpu_->pixels.height = height_;
        gpu_->context.ReadPixels(gpu_->pixels.rgba);
        if (!platform::gles::WritePng(s.file, gpu_->pixels, error)) return false;
        said.push_back("tavrel: screenshot at " + std::to_string(engine.UnscaledTime()) + " s written to " + s.file);
    }
    return true;
}

namespace {

// A fresh private folder under the temporary directory, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor; an empty
        // path means that Create has not succeeded and there is nothing to remove.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool Create(std::string& error) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tavrel-play-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot create a data folder for the headless play under the temporary directory";
            return false;
        }
        path_ = pattern;
        return true;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

// Without a display the game still plays: headless, as `tavrel run` would
// with the same options; with none that say what to play, the recorded
// first start from the splash on a fresh data folder (the recording expects
// a first start), printing what a player would see.
int PlayHeadless(const PlayOptions& options, const std::string& why) {
    RunOptions run = options.run;
    std::fprintf(stderr, "tavrel: no window can open (%s); playing headless\n", why.c_str());
    // Declared at function level so that the folder outlasts the call to Run and is removed only
    // after it returns.
    std::optional<ScratchFolder> scratch;
    if (run.scene.empty() && run.inputFile.empty()) {
        const std::string root = run.assets.empty() ? platform::Assets::Root() : run.assets;
        run.inputFile = root + "/input/FirstSession.json";
        std::fprintf(stderr, "tavrel: playing the recorded first start (%s)\n", run.inputFile.c_str());
        if (run.dataDir.empty()) {
            std::string error;
            scratch.emplace();
            if (!scratch->Create(error)) {
                std::fprintf(stderr, "tavrel: %s\n", error.c_str());
                return kRunRefused;
            }
            run.dataDir = scratch->Path();
        }
    }
    // A positive length in the play options replaces the one in the run options; zero or less
    // leaves that as it was.
    if (options.seconds > 0.0) {
        run.seconds = options.seconds;
        run.lengthGiven = true;
    }
    return Run(run);
}

int Play(const PlayOptions& options) {
    int width = 1280, height = 720;
    if (!ParseSize(options.size, width, height)) {
        std::fprintf(stderr, "tavrel: --size expects WIDTHxHEIGHT (16..8192 pixels each), got '%s'\n",
                     options.size.c_str());
        return kRunRefused;
    }
    platform::Window window;
    platform::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    if (!window.Open(wo, error)) return PlayHeadless(options, error);
    // Without a display SDL falls back to a video driver that shows nothing;
    // unless it was asked for by name (tests do), that is no window at all.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((window.DriverName() == "offscreen" || window.DriverName() == "dummy") && !(asked && *asked)) {
        const std::string driver = window.DriverName();
        window.Close();
        return PlayHeadless(options, "no display: SDL found only its '" + driver + "' video driver");
    }
    RunSession session(options.run);
    // The window is declared before the session, so it outlives the session on this early return
    // too.
    if (!session.SetUp()) return session.Teardown();
    platform::Engine& engine = *session.engine();
    std::fprintf(stderr, "tavrel: playing in a window (%s), renderer %s\n", window.DriverName().c_str(),
                 platform::gles::DescribeContext().c_str());

    platform::WindowInput input(engine);
    input.SetPhoneMode(options.phone);
    // The pointer scale, the input's window size and the device's screen size have to change
    // together, once at the start and again on each resize.
    auto applySize = [&](int w, int h) {
        input.SetPointerScale(window.PixelScale());
        input.SetWindowSize(w, h);
        if (auto* d = engine.FindService<platform::Device>()) d->SetScreenSize(w, h);
    };
    applySize(window.Width(), window.Height());

    // The overlay watches the engine's services: it goes before the session ends.
    {
        DrawPath draw;
        DevOverlay overlay(engine);
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        bool running = true;
        while (running) {
            SDL_Event e;
            while (window.Poll(e)) {
                // The overlay sees each event first; one that it claims does not reach the game.
                if (overlay.Handle(e)) continue;
                const platform::WindowEventResult r = input.Handle(e);
                // Clearing running does not cut the frame short: the loop tests it at the top, so
                // this frame is still stepped and drawn.
                if (r.quit) running = false;
                if (r.resized) applySize(window.Width(), window.Height());
            }
            // With the clamp below, a stall of 3 s moves the engine on by only 0.1 s.
            const Uint64 now = SDL_GetPerformanceCounter();
            // Real time, but a stall (a dragged window, a debugger) is not replayed at once.
            const double dt = std::clamp(static_cast<double>(now - last) / frequency, 0.0, 0.1);
            last = now;
            session.InstallSceneTimeline();
            engine.Step(dt);
            session.ApplyDuePresses();
            if (engine.QuitRequested()) running = false;
            if (options.seconds > 0.0 && engine.UnscaledTime() >= options.seconds) running = false;
            draw.extractor.Extract(engine, window.Width(), window.Height(), draw.snapshot);
            draw.renderer.Render(draw.snapshot);
            if (!draw.renderer.LastError().empty()) {
                std::fprintf(stderr, "tavrel: the renderer failed: %s\n", draw.renderer.LastError().c_str());
                break;
            }
            overlay.Draw(static_cast<float>(dt), window.Width(), window.Height());
            window.Present();
        }
        // A closed window (or the time asked for) ends the app: components hear that it quits.
        engine.RequestQuit();
    }
    // The overlay and DrawPath are gone by now, destroyed while the window was still open. The
    // session is torn down next and the window closes last.
    session.Finish();
    const int status = session.Teardown();
    window.Close();
    return status;
}

}  // namespace app
