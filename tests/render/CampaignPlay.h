#pragma once
// The campaign's levels as Main's SceneHandler lists them, and one of them
// played the way the game opens it: a save at its activity index, "Main"
// loaded (it opens the level beside itself), the level's win timeline
// installed when the level scene has loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/core/SaveLoadData.h"
#include "platform/core/Assets.h"
#include "support/CampaignLevels.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoading.h"
#include "platform/input/InputTimeline.h"
#include "platform/ui/UiPress.h"
#include "support/TestWorld.h"

namespace rendertest {

using CampaignLevel = testsupport::CampaignLevel;
using testsupport::CampaignLevels;

// For test names: the scene name (letters and digits only).
inline std::string LevelName(const testing::TestParamInfo<CampaignLevel>& info) {
    std::string name;
    for (char c : info.param.scene)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name.empty() ? "Level" + std::to_string(info.param.index) : name;
}

// Plays a level in a test world. Declare it after the world.
class CampaignPlay {
public:
    CampaignPlay(testsupport::TestWorld& world, const CampaignLevel& level) : world_(world), level_(level) {}
    ~CampaignPlay() {
        if (hook_) world_.engine().SceneLoaded().RemoveById(hook_);
    }

    // The save, Main, frames until the level has loaded (timeline installed).
    testing::AssertionResult Open() {
        if (!level_.winTimeline.empty()) {
            std::string error;
            timeline_ = platform::InputTimeline::LoadFile(level_.winTimeline, error);
            if (!timeline_) return testing::AssertionFailure() << error;
            timeline_->SetClickHandler([this](const std::string& path) {
                const std::string problem = platform::UiPress::ByPath(path);
                if (!problem.empty()) failedClicks_.push_back(path + ": " + problem);
                return problem.empty();
            });
        }
        game::GameData save;
        save.Activity = level_.index;
        if (!game::SaveLoadData::SaveData(save)) return testing::AssertionFailure() << "the save was not written";
        hook_ = world_.engine().SceneLoaded().Add([this](platform::Scene* scene, platform::LoadMode) {
            if (!scene || scene->GetName() != level_.scene || loaded_) return;
            loaded_ = true;  // installed between frames, as the run command does
        });
        std::vector<platform::LoadProblem> problems;
        if (!platform::SceneLoading::LoadNow("Main", platform::LoadMode::Replace, &problems)) {
            auto failure = testing::AssertionFailure() << "Main did not load";
            for (const auto& p : problems) failure << "\n  " << p.ToString();
            return failure;
        }
        for (int i = 0; i < 60 * 30 && !loaded_; ++i) Frame();
        if (!loaded_) return testing::AssertionFailure() << level_.scene << " did not load within 30 s";
        return testing::AssertionSuccess();
    }

    // One frame (a hand-written timeline presses its own clicks in it).
    void Frame() {
        world_.Frame();
        if (loaded_ && timeline_ && !installed_) {
            timeline_->Install(world_.engine());
            installed_ = true;
        }
    }
    void Seconds(double seconds) {
        const long long n = static_cast<long long>(seconds / world_.frameTime() + 0.5);
        for (long long i = 0; i < n; ++i) Frame();
    }
    // "path: reason" of each click of the timeline that found no button.
    const std::vector<std::string>& FailedClicks() const { return failedClicks_; }

private:
    testsupport::TestWorld& world_;
    CampaignLevel level_;
    std::unique_ptr<platform::InputTimeline> timeline_;
    std::size_t hook_ = 0;
    bool loaded_ = false;
    bool installed_ = false;
    std::vector<std::string> failedClicks_;
};

}  // namespace rendertest
