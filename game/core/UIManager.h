#pragma once
// The in-game HUD: control and indicator groups, the objective (info) panel
// with its scrambled reveal, the hint text, the mission complete and failed
// panels, tutorial panels, and the shared action and takedown buttons.
// Focus() is the one switch that takes the player's controls away and gives
// them back; the groups' alpha follows in the tick (1 s per full fade, scaled
// time, frozen while the time scale is 0). Ticked by the game root while enabled.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/IUpdateOptimizer.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneLoading.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

class GameManager;

class UIManager : public platform::Component, public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::UiGroup> ControlsGroup;
    platform::Ref<platform::UiGroup> HUDIndicatorGroup;
    platform::Ref<platform::Text> RewardCoinsTxt;  // authored only
    platform::Ref<platform::Text> MissionRewardTxt;
    platform::Ref<platform::SceneObject> MissionCompletePanel;
    platform::Ref<platform::SceneObject> MissionFailedPanel;
    platform::Ref<platform::SceneObject> NextBtn;
    platform::Ref<platform::Button> ActionButton;
    // Damage numbers; each carries an authored tween with the id "Fade".
    platform::Ref<platform::Text> PlayerDamageTxt;
    platform::Ref<platform::Text> EnemyDamageTxt;
    // Hint text; carries an authored tween with the id "FadeIn".
    platform::Ref<platform::Text> InfoTextAppear;
    platform::Ref<platform::Button> StealthKillBtn;
    platform::Ref<platform::Button> StealthModeBtn;  // authored only
    platform::Ref<platform::Button> Info_Btn;
    platform::Ref<platform::SceneObject> Info_Panel;
    platform::Ref<platform::Text> Info_txt;
    // An in-HUD loading bar that no operation uses (loads go through the loading screen).
    platform::Ref<platform::SceneObject> Loading;
    platform::Ref<platform::Slider> LoadingSlider;
    platform::Ref<platform::Text> LoadingText;
    platform::Ref<platform::SceneObject> MainPanel;
    platform::Ref<platform::SceneObject> FirstTutorial;
    platform::Ref<platform::SceneObject> SeconTutorial;

    // Seconds of scaled time the objective panel stays open.
    static constexpr float kInfoCloseSeconds = 3.0f;
    // Seconds of real time of the objective text reveal.
    static constexpr float kInfoRevealSeconds = 1.0f;

    // The registered HUD; searched for when unset.
    static platform::Ref<UIManager> Instance();

    void Init();
    // true: controls off (CanControl false, ControlsGroup not interactable).
    void Focus(bool focus);
    void Showinfo(std::string info);
    void InfoCLick();
    void MissionComplete(int Coins, bool IsLast);
    void MissionFailed();
    // Saved Activity + 1 and save; loads nothing (the button's bindings reload).
    void Next();
    void Restart();
    // Time scale 1, then the loading screen's plain load of scene `str`.
    void LoadScene(std::string str);
    void rateUs();

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    bool IsFocus() const { return isFocus; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<UIManager>& t);

private:
    using Accessor =
        platform::SingleInstance<UIManager, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<UIManager> _Instance;

    platform::Routine CloseInfoAfterWait();
    void OpenInfoPanel();

    std::shared_ptr<platform::SceneLoadOperation> operation;  // the unused loading bar's
    platform::Ref<GameManager> gameManager;
    bool isFocus = false;
    std::int32_t DoubleCoins = 0;
};

}  // namespace game
