#pragma once
// One campaign level played the way the game starts it: a save at the
// level's activity index in a fresh data folder, the gameplay scene "Main"
// loaded (its SceneHandler opens the level beside it), and the level's win
// timeline installed the moment the level scene has loaded. The levels are
// read from Main's SceneHandler, so new levels are measured as they land.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchServices.h"
#include "ads/core/AdsServices.h"
#include "game/core/SaveLoadData.h"
#include "game/core/UIManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputTimeline.h"
#include "platform/os/Device.h"
#include "tests/support/CampaignLevels.h"

namespace bench {

using CampaignLevel = testsupport::CampaignLevel;
using testsupport::CampaignLevels;

// A fresh folder under /tmp, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/tavrel-campaign-XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Main from a save at the first given level's activity index, stepped a frame
// at a time. Each given level's win timeline is installed when its scene has
// loaded (between frames, as the run command does), so a chain of levels plays
// on through the Next presses its timelines end with.
class LevelRun {
public:
    ~LevelRun() {
        if (engine_ && loadedHook_) engine_->SceneLoaded().RemoveById(loadedHook_);
        levels_.clear();  // the timelines uninstall themselves before the engine goes
        engine_.reset();
    }

    // False with `error` when the save, a timeline or Main cannot be had.
    bool Start(const std::vector<CampaignLevel>& levels, int width, int height, std::string& error) {
        if (levels.empty()) return Fail(error, "no level to play");
        if (folder_.path().empty()) return Fail(error, "cannot create a temporary data folder");
        for (const CampaignLevel& level : levels) {
            Level l{level, nullptr};
            if (!level.winTimeline.empty()) {
                l.timeline = platform::InputTimeline::LoadFile(level.winTimeline, error);
                if (!l.timeline) return false;
            }
            levels_.push_back(std::move(l));
        }
        engine_ = std::make_unique<platform::Engine>();
        InstallServices(*engine_, folder_.path());
        ads::InstallAdsServices(*engine_);
        engine_->Service<platform::Device>().SetScreenSize(width, height);
        game::GameData save;
        save.Activity = levels.front().index;
        if (!game::SaveLoadData::SaveData(save)) return Fail(error, "cannot write the save");
        loadedHook_ = engine_->SceneLoaded().Add([this](platform::Scene* scene, platform::LoadMode) {
            sceneLoaded_ = true;
            for (std::size_t i = 0; scene && i < levels_.size(); ++i)
                if (scene->GetName() == levels_[i].level.scene) due_ = static_cast<int>(i);
        });
        std::vector<platform::LoadProblem> problems;
        if (!platform::SceneLoading::LoadNow("Main", platform::LoadMode::Replace, &problems))
            return Fail(error, "Main did not load" + (problems.empty() ? "" : ": " + problems.front().ToString()));
        return true;
    }
    bool Start(const CampaignLevel& level, int width, int height, std::string& error) {
        return Start(std::vector<CampaignLevel>{level}, width, height, error);
    }

    // One frame (a hand-written timeline presses its own clicks in it).
    // True when a scene finished loading in it.
    bool Step(double seconds) {
        sceneLoaded_ = false;
        engine_->Step(seconds);
        if (due_ >= 0) {
            if (playing_ >= 0 && levels_[static_cast<std::size_t>(playing_)].timeline)
                levels_[static_cast<std::size_t>(playing_)].timeline->Uninstall();
            playing_ = due_;
            due_ = -1;
            if (auto& t = levels_[static_cast<std::size_t>(playing_)].timeline) t->Install(*engine_);
        }
        return sceneLoaded_;
    }

    // A given level has loaded.
    bool LevelLoaded() const { return playing_ >= 0; }
    // The given level loaded last (0 = the first given), -1 before any.
    int Playing() const { return playing_; }
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    // The mission complete panel is up.
    bool Complete() const {
        auto ui = game::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->ActiveInHierarchy();
    }
    // Clicks of the timelines that found no button.
    int FailedClicks() const {
        int n = 0;
        for (const Level& l : levels_) n += l.timeline ? l.timeline->FailedClicks() : 0;
        return n;
    }
    platform::Engine& engine() { return *engine_; }

private:
    struct Level {
        CampaignLevel level;
        std::unique_ptr<platform::InputTimeline> timeline;
    };
    static bool Fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }

    ScratchFolder folder_;
    std::vector<Level> levels_;
    std::unique_ptr<platform::Engine> engine_;
    std::size_t loadedHook_ = 0;
    int due_ = -1;      // loaded during the last frame; installed after it
    int playing_ = -1;
    bool sceneLoaded_ = false;
};

}  // namespace bench
