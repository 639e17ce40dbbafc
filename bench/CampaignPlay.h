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

namespace bench {

struct CampaignLevel {
    int index = 0;            // the activity index: its place in the SceneHandler's list
    std::string scene;        // e.g. "Yard"
    std::string winTimeline;  // assets/input/<scene>Win.json; empty when the level has none
};

namespace detail {
inline void CollectLevels(const platform::Json& objects, std::vector<CampaignLevel>& out) {
    if (!objects.is_array()) return;
    for (const auto& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.is_object() && c.value("type", "") == "SceneHandler" && c.contains("Levels") &&
                    c["Levels"].is_array())
                    for (const auto& l : c["Levels"]) {
                        CampaignLevel level;
                        level.index = static_cast<int>(out.size());
                        level.scene = l.is_object() ? l.value("SceneName", "") : "";
                        out.push_back(level);
                    }
        if (o.contains("children")) CollectLevels(o["children"], out);
    }
}
}  // namespace detail

// The levels of Main's SceneHandler in activity order (empty when the scene
// file cannot be read).
inline std::vector<CampaignLevel> CampaignLevels() {
    std::vector<CampaignLevel> levels;
    std::ifstream in(platform::Assets::Root() + "/scenes/Main.scene.json");
    if (!in) return levels;
    const platform::Json doc = platform::Json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("objects")) return levels;
    detail::CollectLevels(doc["objects"], levels);
    for (CampaignLevel& l : levels) {
        const std::string win = platform::Assets::Root() + "/input/" + l.scene + "Win.json";
        std::error_code ec;
        if (!l.scene.empty() && std::filesystem::exists(win, ec)) l.winTimeline = win;
    }
    return levels;
}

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

// Main at one level's activity index, stepped a frame at a time.
class LevelRun {
public:
    ~LevelRun() {
        if (engine_ && loadedHook_) engine_->SceneLoaded().RemoveById(loadedHook_);
        timeline_.reset();  // uninstalls itself before the engine goes
        engine_.reset();
    }

    // False with `error` when the save, the timeline or Main cannot be had.
    bool Start(const CampaignLevel& level, int width, int height, std::string& error) {
        level_ = level;
        if (folder_.path().empty()) return Fail(error, "cannot create a temporary data folder");
        if (!level.winTimeline.empty()) {
            timeline_ = platform::InputTimeline::LoadFile(level.winTimeline, error);
            if (!timeline_) return false;
        }
        engine_ = std::make_unique<platform::Engine>();
        InstallServices(*engine_, folder_.path());
        ads::InstallAdsServices(*engine_);
        engine_->Service<platform::Device>().SetScreenSize(width, height);
        game::GameData save;
        save.Activity = level.index;
        if (!game::SaveLoadData::SaveData(save)) return Fail(error, "cannot write the save");
        loadedHook_ = engine_->SceneLoaded().Add([this](platform::Scene* scene, platform::LoadMode) {
            if (!scene || scene->GetName() != level_.scene || levelLoaded_) return;
            levelLoaded_ = true;  // installed between frames, as the run command does
        });
        std::vector<platform::LoadProblem> problems;
        if (!platform::SceneLoading::LoadNow("Main", platform::LoadMode::Replace, &problems))
            return Fail(error, "Main did not load" + (problems.empty() ? "" : ": " + problems.front().ToString()));
        return true;
    }

    // One frame (a hand-written timeline presses its own clicks in it).
    void Step(double seconds) {
        engine_->Step(seconds);
        if (levelLoaded_ && timeline_ && !installed_) {
            timeline_->Install(*engine_);
            installed_ = true;
        }
    }

    bool LevelLoaded() const { return levelLoaded_; }
    // The mission complete panel is up.
    bool Complete() const {
        auto ui = game::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->ActiveInHierarchy();
    }
    // Clicks of the timeline that found no button.
    int FailedClicks() const { return timeline_ ? timeline_->FailedClicks() : 0; }
    platform::Engine& engine() { return *engine_; }

private:
    static bool Fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }

    CampaignLevel level_;
    ScratchFolder folder_;
    std::unique_ptr<platform::InputTimeline> timeline_;
    std::unique_ptr<platform::Engine> engine_;
    std::size_t loadedHook_ = 0;
    bool levelLoaded_ = false;
    bool installed_ = false;
};

}  // namespace bench
