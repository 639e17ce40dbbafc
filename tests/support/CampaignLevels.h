#pragma once
// The campaign's levels as Main's SceneHandler lists them, with what each
// level's scene file says of its activity (reward, last mark) and its win
// timeline. Shared by the tests and the benchmarks, so both cover whatever
// levels the list holds.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Reflection.h"
#include "platform/storage/FileRead.h"

namespace testsupport {

struct CampaignLevel {
    int index = 0;            // the activity index: its place in the SceneHandler's list
    std::string scene;        // e.g. "Yard"
    std::string winTimeline;  // assets/input/<scene>Win.json; empty when the level has none
    int cash = 0;             // the coins its activities reward
    bool last = false;        // one of its activities ends the campaign
};

// Test and benchmark names print a level by its scene.
inline void PrintTo(const CampaignLevel& level, std::ostream* os) { *os << level.scene; }

namespace detail {

inline platform::Json SceneFileJson(const std::string& scene) {
    std::string text;
    if (platform::ReadRegularFile(platform::Assets::Root() + "/scenes/" + scene + ".scene.json", 1 << 24, text))
        return {};
    return platform::Json::parse(text, nullptr, false);
}

// Calls `visit` on every component of every object (children included).
template <typename Visit>
void EachComponent(const platform::Json& objects, Visit&& visit) {
    if (!objects.is_array()) return;
    for (const auto& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.is_object()) visit(c);
        if (o.contains("children")) EachComponent(o["children"], visit);
    }
}

inline platform::Json ObjectsOf(const platform::Json& doc) {
    return doc.is_object() && doc.contains("objects") ? doc["objects"] : platform::Json::array();
}

}  // namespace detail

// In activity order; empty when Main cannot be read.
inline std::vector<CampaignLevel> CampaignLevels() {
    std::vector<CampaignLevel> levels;
    detail::EachComponent(detail::ObjectsOf(detail::SceneFileJson("Main")), [&](const platform::Json& c) {
        if (c.value("type", "") != "SceneHandler" || !c.contains("Levels") || !c["Levels"].is_array()) return;
        for (const auto& l : c["Levels"]) {
            CampaignLevel level;
            level.index = static_cast<int>(levels.size());
            level.scene = l.is_object() ? l.value("SceneName", "") : "";
            levels.push_back(level);
        }
    });
    for (CampaignLevel& level : levels) {
        if (level.scene.empty()) continue;
        const std::string win = platform::Assets::Root() + "/input/" + level.scene + "Win.json";
        std::error_code ec;
        if (std::filesystem::exists(win, ec)) level.winTimeline = win;
        detail::EachComponent(detail::ObjectsOf(detail::SceneFileJson(level.scene)), [&](const platform::Json& c) {
            if (c.value("type", "") != "Activity") return;
            level.cash += c.value("Cash", 0);
            level.last = level.last || c.value("IsLast", false);
        });
    }
    return levels;
}

}  // namespace testsupport
