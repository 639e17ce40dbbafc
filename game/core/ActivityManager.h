#pragma once
// The activities of a level scene. When it first runs, the manager reads the
// saved activity index, deactivates every listed activity and activates the
// one(s) whose index matches; the last match becomes currentActivity. It also
// offers entry points for scene events (unlock, hints, fades, tutorials).
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ActivityDetails.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace game {

class Activity;
class UIManager;

class ActivityManager : public platform::Component {
public:
    // The activities of this level (scene data).
    std::vector<ActivityDetails> Activity;
    // The activity activated for this run; unset when none matched.
    platform::Ref<game::Activity> currentActivity;

    // The registered manager; not searched for when unset.
    static platform::Ref<ActivityManager> Instance();

    // The activation pass for the saved index.
    void NextActivity();
    // Completes the current activity at once; nothing when there is none.
    void CurrentActivityComplete();
    // UnlockActivity + 1 and save, only when Activity == UnlockActivity.
    void NexActivityUnlock();
    // Activity + 1 in memory only; `i` is not used.
    void NexActivityUnlock(int i);
    void SetPlayerPos(platform::Transform* pos);
    // Shows the HUD's hint text with the localized text of term `str`.
    void SetInfoTxt(std::string str);
    void Fader();
    void ShowFirstTutorial();
    void ShowSecondTutorial();
    void Showinfo(std::string info);

    int SavedIndex() const { return Index; }

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<ActivityManager>& t);

private:
    using Accessor =
        platform::SingleInstance<ActivityManager, platform::WhenUnset::ReturnField, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<ActivityManager> _Instance;

    void ShowTutorialOnce(const char* key, platform::Ref<platform::SceneObject> UIManager::*panel);

    std::int32_t Index = 0;
    platform::Ref<UIManager> UI;
};

}  // namespace game
