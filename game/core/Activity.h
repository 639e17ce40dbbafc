#pragma once
// One mission of a level. Deactivates itself when created; the activity
// manager activates the one of the saved index. Activation places the player,
// shows the objective and, after OnInitDelayTimer seconds of scaled time,
// fires OnInit. Completion and failure play a sound, open the HUD panel, fire
// their event, request an interstitial and freeze time (time scale 0).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"

namespace game {

class UIManager;

class Activity : public platform::Component {
public:
    // Where the player is placed at activation; optional.
    platform::Ref<platform::Transform> PlayerInitPosition;
    // Reward shown on the complete panel (nothing credits it).
    std::int32_t Cash = 100;
    // Last activity: the complete panel hides its next button.
    bool IsLast = false;
    // Seconds of scaled time between activation and OnInit; >= 0.
    float OnInitDelayTimer = 0.0f;
    // Authored only; the completion delay is ActivityComplete's argument.
    float OnCompleteDelayTimer = 0.0f;
    // Objective shown in the info panel at activation; null = none
    // (an empty text still opens the panel).
    std::optional<std::string> Objective;
    platform::SceneEvent<> OnInit;
    platform::SceneEvent<> OnComplete;
    platform::SceneEvent<> OnFailed;

    // Completes after `delay` seconds of scaled time (never while time is frozen).
    void ActivityComplete(float delay);
    void ActivityComplete();
    void ActivityFailed();
    // Starts the start-delay wait (then OnInit) again.
    void OnActivityInit();

    void Awake() override;
    void OnEnable() override;

    static void Describe(platform::TypeBuilder<Activity>& t);

private:
    platform::Routine InitAfterDelay();
    platform::Routine CompleteAfter(float delay);
    // The HUD, looked up again when the activity ends before it was activated.
    UIManager* Hud();

    platform::Ref<UIManager> UI;
};

}  // namespace game
