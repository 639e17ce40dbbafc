#pragma once
// Banner hiding: a hide button of the banner's size over each loaded network
// banner; tapping it hides that banner, costs one full-screen ad (an
// interstitial, or a rewarded ad when chosen through the prompt) and brings
// the banner back 60 s of game time later. Before the button is ever offered
// the player goes through a one-time tutorial (a mock banner with the button):
// tapping it there stores "BannerTutorial" = 1 and hides the banners for 30 s
// without any ad.
//
// The network adapters call in when a banner loaded (ShowBannerHideBtn),
// failed or was hidden (HideWithFailed); the facade performs the hiding and
// showing. Off while Adds::CanShowBannerHideBtn is No or in the P50 mode.
//
// Preference key (integer, absent = 0): "BannerTutorial", 1 once the
// tutorial was completed; the adapters place and clear buttons only then.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/Math.h"

namespace platform {
class UiRect;
}

namespace ads {

// One hide-button slot, listed in the scene: slot 0 lies over the single
// banner or the left one of a dual pair, slot 1 over the right one.
struct BannerPrompts {
    std::string bannerId;  // the banner under the button (empty for LevelPlay's)
    bool IsSet = false;
    bool IsLevelPlayBanner = false;
    platform::Ref<platform::UiRect> BtnContainer;  // carries a HideBannerBtnController

    static void Describe(platform::TypeBuilder<BannerPrompts>& t);
};

class HideBannerHandler : public platform::Component {
public:
    // --- set in the scene
    platform::Ref<platform::UiRect> ToturialBannerImage;  // the tutorial's mock banner
    platform::Ref<platform::SceneObject> HideBannerPrompt;
    std::vector<BannerPrompts> bannerContainers;
    platform::Ref<platform::SceneObject> TutorialBanner;
    platform::Ref<platform::SceneObject> TutorialConfirm;
    // --- run time
    bool IsRewardedTimer = false;  // the next hide is paid with a rewarded ad
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float waitTime = 0.0f;  // seconds the banners stay hidden: 30 after the tutorial, else 60
    std::int32_t refNo = 0;  // slot of the tapped button
    std::int32_t count = 0;  // slot of the button being placed
    float ScreenDensityMultiplier = 3.0f;
    bool isTutorial = false;

    static constexpr const char* kTutorialKey = "BannerTutorial";
    static constexpr float kTutorialWaitSeconds = 30.0f;
    static constexpr float kHideWaitSeconds = 60.0f;
    static constexpr float kReturnPauseSeconds = 0.5f;

    static HideBannerHandler* Instance() { return _Instance.Get(); }
    // The stored tutorial mark is set.
    static bool TutorialDone();

    void Awake() override;

    virtual void ShowTutorial();
    void TutorialComplete();
    // Lays a hide button over a banner that has loaded. Sizes are in
    // density-independent units; `screenDensity` is accepted and not used.
    virtual void ShowBannerHideBtn(float screenDensity, float width, float height, bool IsLevelPlay,
                                   const std::string& id, bool IsDualBanner);
    void HideBannerBtn();
    // Hide through the prompt, paid with a rewarded ad or an interstitial.
    void HideBanner(bool isRewarded);
    // Frees every slot over the MAX banner `adUnitId`; with `destroyBanner`
    // the facade also destroys that banner.
    virtual void HideWithFailed(const std::string& adUnitId, bool destroyBanner);
    // The same for every slot over the LevelPlay banner.
    virtual void HideWithFailed(bool destroyBanner);
    void ResetBanner(bool isToturial);

    static void Describe(platform::TypeBuilder<HideBannerHandler>& t);

private:
    enum class Return : std::uint8_t { Plain, Left, Right };
    platform::Routine ReturnRoutine(Return which);
    void FreeSlot(BannerPrompts& slot, bool destroyBanner, bool levelPlay);
    void HidePromptAndButtons();
    static bool FeatureOff();

    using Accessor = platform::SingleInstance<HideBannerHandler, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<HideBannerHandler> _Instance;
};

}  // namespace ads
