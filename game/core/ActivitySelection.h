#pragma once
// The activity selection: child i of ActivityParent is the button of activity
// i, and child 1 of each button its unlock control. Activities up to the
// saved UnlockActivity are playable without unlock controls; the first locked
// one shows its unlock control; others keep their authored (locked) state.
// Choosing an activity writes it to the save record in memory only; the
// gameplay scene reads it when it loads.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace game {

class ActivitySelection : public platform::Component {
public:
    platform::Ref<platform::Transform> ActivityParent;
    // Authored only.
    platform::Ref<platform::Slider> loadingBar;
    platform::Ref<platform::SceneObject> loadingPanel;
    platform::Ref<platform::Button> AdButton;
    platform::Ref<platform::Button> btn1;
    platform::Ref<platform::Button> btn2;

    // The saved Activity := levelIndex (in memory), then an interstitial request.
    void selectLevel(int levelIndex);
    // The saved SceneIndex := index (in memory).
    void SetSceneIndex(int index);
    // The loading screen's gameplay load of `sceneName` with its own delay.
    void levelLoadSelection(std::string sceneName);
    // Hides the pressed unlock control, unlocks one more activity, refreshes
    // the buttons, saves, then an interstitial request.
    void UnlockLvlByWatchingAd(platform::Transform* unlockBtn);
    void Rating();
    // The interstitial request; a failure is logged as "No Ads".
    void Adds();
    void GoogleAnalytic(std::string str);
    // The button refresh from the saved UnlockActivity.
    void UnlockLevels();

    void Start() override;

    static void Describe(platform::TypeBuilder<ActivitySelection>& t);
};

}  // namespace game
