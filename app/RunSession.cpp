#include "app/RunSession.h"

#include <cstdio>
#include <filesystem>

#include "ads/core/AdsServices.h"
#include "platform/os/Device.h"
#include "ads/inhouse/CrossPromoController.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimeline.h"
#include "platform/storage/AtomicFile.h"
#include "platform/os/Device.h"
#include "platform/run/RunServices.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/UiPress.h"

namespace app {


RunSession::RunSession(RunOptions options, ConsoleStreams console)
    : options_(std::move(options)),
      console_(console, options_.quiet),
      stopper_(options_.untilLog) {}

RunSession::~RunSession() { Teardown(); }

int RunSession::Run() {
    if (SetUp()) {
        Loop();
        Finish();
    }
    return Teardown();
}

bool RunSession::Refuse(const std::string& message) {
    refused_ = true;
    Say(platform::LogLevel::Error, "tavrel: " + message);
    return false;
}

void RunSession::Say(platform::LogLevel level, std::string_view text) {
    console_.MarkOwnLines(true);
    platform::Log::Write(level, text);
    console_.MarkOwnLines(false);
}

bool RunSession::SetUp() {
    platform::Log::AddSink(&console_);
    platform::Log::AddSink(&stopper_);
    sinksAdded_ = true;
    logWasEnabled_ = platform::Log::IsEnabled();
    failedSavesBefore_ = game::SaveLoadData::FailedSaveCount();

    if (!ParsePresses() || !ParseWatches()) return false;
    // Before the services: a recorded session brings the seed they start from.
    if (!LoadTimeline() || !LoadSceneTimelines()) return false;
    std::string shotError;
    if (!screenshots_.Parse(options_.screenshots, options_.screenshotSize, shotError)) return Refuse(shotError);
    if (!CreateServices()) return false;
    // The screen the shots are drawn for is the screen the interface lays out on.
    if (!screenshots_.Empty())
        if (auto* device = engine_->FindService<platform::Device>())
            device->SetScreenSize(screenshots_.Width(), screenshots_.Height());

    if (timeline_) {
        timeline_->SetClickHandler([this](const std::string& path) { return PressTimelineClick(path); });
        timeline_->Install(*engine_);
    }
    if (!options_.recordFile.empty()) {
        recorder_ = std::make_unique<platform::InputRecorder>(*engine_);
        std::string error;
        if (!recorder_->Start(options_.recordFile, error)) return Refuse(error);
    }
    // What a player would notice first: which screen they are on. Printed as
    // the command's own line, so it shows while the framework keeps the log off.
    engine_->SceneLoaded().Add([this](platform::Scene* scene, platform::LoadMode mode) {
        Say(platform::LogLevel::Info, "tavrel: scene '" + scene->GetName() + "' loaded" +
                                          (mode == platform::LoadMode::Additive ? " beside" : ""));
        // Not installed here: a load can finish inside a click of the playing timeline.
        for (SceneTimeline& t : sceneTimelines_)
            if (t.scene == scene->GetName()) dueSceneTimeline_ = &t;
    });
    // Then what the screen shows: panels, spoken lines, information, outcomes.
    if (auto* view = engine_->FindService<platform::PlayerView>()) {
        view->Subscribe([this](platform::SeenKind kind, std::string_view text) {
            Say(platform::LogLevel::Info,
                std::string("tavrel: ") + platform::SeenKindName(kind) + " " + ConsoleQuoted(text));
        });
    }
    return LoadStartScene();
}

bool RunSession::LoadTimeline() {
    if (options_.inputFile.empty()) return true;
    std::string error;
    timeline_ = platform::InputTimeline::LoadFile(options_.inputFile, error);
    if (!timeline_) return Refuse("the input timeline was refused:\n" + error);
    if (timeline_->Seed() && !options_.seedGiven) options_.seed = *timeline_->Seed();
    if (!timeline_->Scene().empty() && options_.scene.empty()) options_.scene = timeline_->Scene();
    return true;
}

bool RunSession::LoadSceneTimelines() {
    for (const std::string& entry : options_.inputOn) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == entry.size())
            return Refuse("--input-on expects SCENE:FILE, not '" + entry + "'");
        SceneTimeline t{entry.substr(0, colon), entry.substr(colon + 1), nullptr};
        for (const SceneTimeline& other : sceneTimelines_)
            if (other.scene == t.scene) return Refuse("--input-on names scene '" + t.scene + "' twice");
        std::string error;
        t.timeline = platform::InputTimeline::LoadFile(t.file, error);
        if (!t.timeline) return Refuse("the input timeline was refused:\n" + error);
        if (t.timeline->CountsFrames())
            return Refuse("--input-on plays hand-written timelines; " + t.file + " is a recording (use --input)");
        t.timeline->SetClickHandler([this](const std::string& path) { return PressTimelineClick(path); });
        sceneTimelines_.push_back(std::move(t));
    }
    return true;
}

void RunSession::InstallSceneTimeline() {
    if (!dueSceneTimeline_) return;
    SceneTimeline& t = *dueSceneTimeline_;
    dueSceneTimeline_ = nullptr;
    if (playing_ && playing_ != t.timeline.get()) playing_->Uninstall();
    t.timeline->Install(*engine_);
    playing_ = t.timeline.get();
    Say(platform::LogLevel::Info, "tavrel: playing " + t.file + " in '" + t.scene + "'");
}

bool RunSession::ParsePresses() {
    for (const auto& entry : options_.presses) {
        const auto at = entry.rfind('@');
        if (at == std::string::npos || at == 0) return Refuse("--press expects PATH@SECONDS, got '" + entry + "'");
        Press p;
        p.path = entry.substr(0, at);
        try {
            std::size_t used = 0;
            p.at = std::stod(entry.substr(at + 1), &used);
            if (used != entry.size() - at - 1 || !(p.at >= 0)) throw std::invalid_argument("bad");
        } catch (...) {
            return Refuse("--press '" + entry + "': the time must be a number of seconds");
        }
        presses_.push_back(p);
    }
    return true;
}

bool RunSession::ParseWatches() {
    for (const auto& request : options_.watches) {
        Watch watch;
        std::string error;
        if (!Watch::Parse(request, watch, error)) return Refuse(error);
        watches_.push_back(std::move(watch));
    }
    return true;
}

// Every per-run service is created here: the standard services of a run,
// which the engine owns and destroys in their defined order, and the failure
// counter of this session.
bool RunSession::CreateServices() {
    if (!options_.assets.empty()) {
        previousAssetsRoot_ = platform::Assets::Root();
        platform::Assets::SetRoot(options_.assets);
        setAssetsRoot_ = true;
    }
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        if (ec) return Refuse("cannot create the data folder '" + options_.dataDir + "': " + ec.message());
    }
    engine_ = std::make_unique<platform::Engine>();
    engine_->SetMobilePlatform(true);
    // First, so it is destroyed last: failures while the other services go are counted.
    engine_->AddService(std::make_unique<platform::RunFailures>(failures_), false);
    platform::RunServiceOptions services;
    services.dataFolder = options_.dataDir;
    services.seed = options_.seed;
    services.eventsFile = options_.eventsFile;
    services.networkProfile = options_.networksFile;
    services.deviceProfile = options_.deviceProfile;
    services.installedApps = options_.installedApps;
    services.dialogAnswers = options_.dialogAnswers;
    try {
        platform::InstallRunServices(*engine_, services);
        ads::InstallAdsServices(*engine_);
        // The run's in-house slots read the local promotion set through file:// addresses.
        std::string promo = options_.promoDir.empty() ? std::string(TAVREL_PROMO_DIR) : options_.promoDir;
        std::error_code ec;
        if (!promo.empty()) promo = std::filesystem::absolute(promo, ec).lexically_normal().string();
        while (promo.size() > 1 && promo.back() == '/') promo.pop_back();
        ads::CrossPromoController::PromoFolder.In(*engine_) = promo;
        ads::CrossPromoController::AllowFileAddresses.In(*engine_) = !promo.empty();
    } catch (const platform::RunServiceError& e) {
        return Refuse(e.what());
    }
    return true;
}

// What holds on to something goes before it: the recorder watches and the
// input timeline feeds the engine's input, so they go first; the engine then unloads every scene (components
// release routines, HTTP requests and preferences) and destroys its services
// in their defined order (platform/run/RunServices.h). Process settings of
// this run are put back last.
void RunSession::DestroyServices() {
    recorder_.reset();  // detaches from the engine's input; writes nothing more
    timeline_.reset();  // uninstalls itself from the engine's input
    dueSceneTimeline_ = nullptr;
    playing_ = nullptr;
    sceneTimelines_.clear();
    engine_.reset();
    if (setAssetsRoot_) platform::Assets::SetRoot(previousAssetsRoot_);
    platform::Log::Enabled(logWasEnabled_);
    setAssetsRoot_ = false;
}

bool RunSession::LoadStartScene() {
    std::string scene = options_.scene;
    if (scene.empty()) {
        const auto& build = platform::ProjectSettings::Current().BuildScenes();
        if (build.empty()) return Refuse("the build list (" + platform::Assets::Root() + "/build.json) has no scenes");
        scene = build.front();
    }
    if (recorder_) recorder_->SetScene(scene);
    const std::string path = platform::SceneLoading::FilePath(scene);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return Refuse("unknown scene '" + scene + "' (no file " + (path.empty() ? "for that name" : path) + ")");
    std::vector<platform::LoadProblem> problems;
    if (!platform::SceneLoading::LoadNow(scene, platform::LoadMode::Replace, &problems)) {
        std::string message = "the scene '" + scene + "' was refused:";
        for (const auto& p : problems) message += "\n  " + p.ToString();
        return Refuse(message);
    }
    return true;
}

void RunSession::Loop() {
    const double dt = 1.0 / options_.fps;
    const long long maxFrames =
        options_.frames >= 0 ? options_.frames : static_cast<long long>(options_.seconds * options_.fps + 0.5);
    secondFrames_ = static_cast<long long>(options_.fps + 0.5);
    // A recorded session plays its own frame times, all of them unless a
    // length was asked for; frames beyond them run at --fps.
    const std::vector<double> noFrames;
    const std::vector<double>& recorded = timeline_ ? timeline_->FrameSeconds() : noFrames;
    const long long frames =
        !recorded.empty() && !options_.lengthGiven ? static_cast<long long>(recorded.size()) : maxFrames;
    for (long long frame = 0; frame < frames; ++frame) {
        InstallSceneTimeline();
        ApplyClicks(frame);
        if (frame < static_cast<long long>(recorded.size())) engine_->StepExactly(recorded[static_cast<std::size_t>(frame)]);
        else engine_->Step(dt);
        ApplyPresses();
        ObserveWatches();
        TakeScreenshots();
        if (screenshotFailed_) return;
        if (stopper_.Hit() || engine_->QuitRequested()) {
            ReportOpenedAddresses();
            return;
        }
    }
    // A press recorded after the last frame still belongs to the session.
    ApplyClicks(frames);
    ReportOpenedAddresses();
    // The run's end is the app's: components hear that it quits, as when the game asks to.
    engine_->RequestQuit();
}

// What the player would have seen leave the app: store pages and links.
void RunSession::ReportOpenedAddresses() {
    if (auto* device = engine_->FindService<platform::Device>())
        for (const std::string& address : device->OpenedUrls()) Say(platform::LogLevel::Info, "tavrel: opened " + address);
}

// Presses land between frames, as a tap would.
void RunSession::ApplyPresses() {
    for (Press& p : presses_) {
        if (p.done || engine_->UnscaledTime() + 1e-9 < p.at) continue;
        p.done = true;
        if (!PressPath(p.path)) pressFailed_ = true;
    }
}

void RunSession::ApplyClicks(long long frame) {
    if (!timeline_ || !timeline_->CountsFrames()) return;  // a hand-written one presses its own
    const auto& clicks = timeline_->Clicks();
    for (; nextClick_ < clicks.size() && clicks[nextClick_].frame <= frame; ++nextClick_)
        if (!PressPath(clicks[nextClick_].path)) pressFailed_ = true;
}

bool RunSession::PressTimelineClick(const std::string& path) {
    if (PressPath(path)) return true;
    pressFailed_ = true;
    return false;
}

bool RunSession::PressPath(const std::string& path) {
    const std::string problem = platform::UiPress::ByPath(path);
    if (!problem.empty()) {
        Say(platform::LogLevel::Error, "tavrel: cannot press '" + path + "': " + problem);
        return false;
    }
    if (recorder_) recorder_->RecordClick(path);
    Say(platform::LogLevel::Info, "tavrel: pressed '" + path + "'");
    return true;
}

StateDigest RunSession::Digest() const { return engine_ ? DigestState(*engine_) : StateDigest{}; }

void RunSession::Finish() {
    if (!engine_) return;
    finalDigest_ = Digest();
    Say(platform::LogLevel::Info, "tavrel: state digest " + finalDigest_.hash);
    if (!options_.stateFile.empty()) {
        if (auto written = platform::AtomicFile::Write(options_.stateFile, "digest " + finalDigest_.hash + "\n" + finalDigest_.detail);
            !written)
            Refuse("cannot write the state file " + options_.stateFile + ": " + written.ErrorText());
    }
    if (recorder_ && recorder_->Recording()) {
        std::string error;
        if (!recorder_->Stop(error)) Refuse(error);
        else Say(platform::LogLevel::Info, "tavrel: recorded " + std::to_string(recorder_->FramesRecorded()) + " frames to " + options_.recordFile);
    }
}

void RunSession::TakeScreenshots() {
    if (screenshots_.Empty()) return;
    std::vector<std::string> said;
    std::string error;
    const bool ok = screenshots_.TakeDue(*engine_, said, error);
    for (const std::string& line : said) Say(platform::LogLevel::Info, line);
    if (!ok) {
        Say(platform::LogLevel::Error, "tavrel: " + error);
        screenshotFailed_ = true;
    }
}

void RunSession::ObserveWatches() {
    if (watches_.empty()) return;
    const bool wholeSecond = engine_->FrameCount() % secondFrames_ == 0;
    for (Watch& w : watches_) {
        const std::string_view line = w.Observe(*engine_, wholeSecond);
        if (!line.empty()) Say(platform::LogLevel::Info, line);
    }
}

int RunSession::Teardown() {
    if (status_ >= 0) return status_;
    DestroyServices();
    // Saves made while the scenes were unloaded count too.
    if (sinksAdded_)
        failures_.counts[static_cast<std::size_t>(platform::RunFailureKind::Save)] +=
            game::SaveLoadData::FailedSaveCount() - failedSavesBefore_;
    if (refused_ || pressFailed_ || screenshotFailed_) {
        status_ = kRunRefused;
    } else if (failures_.Total() > 0) {
        status_ = kRunFailed;
        std::string summary = "tavrel: run-time failures (exit status " + std::to_string(kRunFailed) + "):";
        const char* sep = " ";
        for (auto kind : {platform::RunFailureKind::SceneLoad, platform::RunFailureKind::Save,
                          platform::RunFailureKind::ContainedError}) {
            summary += sep + std::string(platform::RunFailureKindName(kind)) + " " + std::to_string(failures_.Count(kind));
            sep = ", ";
        }
        Say(platform::LogLevel::Error, summary);
    } else {
        status_ = kRunClean;
    }
    if (sinksAdded_) {
        platform::Log::RemoveSink(&stopper_);
        platform::Log::RemoveSink(&console_);
        sinksAdded_ = false;
    }
    return status_;
}

}  // namespace app
