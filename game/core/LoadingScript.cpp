/*
 * Loads a scene asynchronously and mirrors its progress on a bar and a text. SceneLoad shows the
 * panel, starts the load and hands the operation to LoadRoutine, which calls ShowProgress once per
 * frame until the operation is done. The panel is hidden again on both failure paths: a load
 * refused at once and one that fails later.
 */
#include "game/core/LoadingScript.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace game {

platform::Ref<LoadingScript> LoadingScript::Instance() { return Accessor::Get(_Instance); }

void LoadingScript::Awake() { Accessor::Register(_Instance, this); }

void LoadingScript::SceneLoad(std::string scene) {
    if (Loading) Loading->SetActive(true);
    auto op = platform::SceneLoading::LoadAsync(scene, platform::LoadMode::Replace);
    if (!op) {
        // Not in the build list (the loader has said why): give the menu back.
        platform::Log::Error("Loading bar: scene '" + scene + "' cannot be loaded; the menu stays");
        if (Loading) Loading->SetActive(false);
        return;
    }
    operation = op;
    // Only the newest load may drive the bar; two routines would overwrite each other's progress.
    if (routine_) StopRoutine(routine_);
    // operation already holds its own share, so op can be moved into the routine.
    routine_ = StartRoutine(LoadRoutine(std::move(op)));
}

void LoadingScript::ShowProgress(float loadProgress) {
    // Rescales so that 0.9 reads as full: 0.45 gives 0.5 and "50%", 0.3 gives "33%". The clamp
    // holds anything above 0.9 at "100%".
    const float progress = std::clamp(loadProgress / kReadyProgress, 0.0f, 1.0f);
    if (LoadingSlider) LoadingSlider->SetValue(progress);
    if (LoadingText) {
        percent_.clear();
        percent_ += std::to_string(static_cast<long>(std::lround(progress * 100.0f)));
        percent_ += '%';
        LoadingText->SetText(percent_);
    }
}

platform::Routine LoadingScript::LoadRoutine(std::shared_ptr<platform::SceneLoadOperation> op) {
    while (!op->IsDone()) {
        ShowProgress(op->Progress());
        co_await platform::NextFrame();
    }
    if (op->Failed() && Loading) {
        // The scene file was refused (logged by the loader): this scene stays.
        Loading->SetActive(false);
    }
}

void LoadingScript::Describe(platform::TypeBuilder<LoadingScript>& t) {
    t.Field("LoadingSlider", &LoadingScript::LoadingSlider);
    t.Field("LoadingText", &LoadingScript::LoadingText);
    t.Field("Loading", &LoadingScript::Loading);
    t.Method("SceneLoad", &LoadingScript::SceneLoad);
}

}  // namespace game

using game::LoadingScript;
TAVREL_REGISTER_COMPONENT(LoadingScript)
