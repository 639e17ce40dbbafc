/*
 * Turns the saved activity index into a loaded and active level scene. Start copies the index from
 * DataManager and starts LoadLevel, a coroutine that fades, waits, checks the index, loads the
 * scene and then activates it.
 */
#include "game/core/SceneHandler.h"
#include "platform/core/Reflection.h"

#include "game/core/ActivityManager.h"
#include "game/core/DataManager.h"
#include "game/core/Fading.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Time.h"

namespace game {

void SceneData::Describe(platform::TypeBuilder<SceneData>& t) {
    t.Field("SceneName", &SceneData::SceneName);
    t.Field("LevelIndex", &SceneData::LevelIndex);
}

void SceneHandler::Start() {
    // Clears a slowed or stopped time scale carried over from before this scene.
    platform::Time::SetTimeScale(1.0f);
    activityManager = ActivityManager::Instance();
    currentSceneToLoad = DataManager::Instance()->Data->Activity;
    platform::Log::Info(std::to_string(currentSceneToLoad));
    StartRoutine(LoadLevel());
}

platform::Routine SceneHandler::LoadLevel() {
    // Without an overlay the level still loads, just without the cover.
    if (auto fading = Fading::Instance()) fading->DoFading(FadingMode::FadeOut, 1.0f, 3.0f);
    co_await platform::Seconds(1.0);
    // With three levels, indices 0 to 2 pass, while -1 and 3 end here with a warning. The sign is
    // tested before the cast to an unsigned type.
    if (currentSceneToLoad < 0 || static_cast<std::size_t>(currentSceneToLoad) >= Levels.size()) {
        platform::Log::Warning("No level for activity " + std::to_string(currentSceneToLoad));
        co_return;
    }
    // A copy of the name stays valid across the wait below, whatever happens to Levels meanwhile.
    const std::string name = Levels[static_cast<std::size_t>(currentSceneToLoad)].SceneName;
    auto op = platform::SceneLoading::LoadAsync(name, platform::LoadMode::Additive);
    if (!op) co_return;
    // The scene has to finish loading before it is looked up and made active.
    co_await op;
    if (platform::Scene* level = platform::SceneLoading::FindByName(name))
        platform::SceneLoading::MakeActive(level);
}

void SceneHandler::Describe(platform::TypeBuilder<SceneHandler>& t) { t.Field("Levels", &SceneHandler::Levels); }

}  // namespace game

using game::SceneData;
using game::SceneHandler;
TAVREL_REGISTER_RECORD(SceneData)
TAVREL_REGISTER_COMPONENT(SceneHandler)
