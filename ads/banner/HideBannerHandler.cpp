/*
 * Places hide buttons over loaded banners and runs the cycle of hiding a banner and bringing it
 * back. ShowBannerHideBtn chooses a slot, sizes its container and records the banner there; a tap
 * returns through refNo to HideBannerBtn, and ResetBanner hides the recorded banner, requests the
 * ad and starts ReturnRoutine. The tutorial uses the same path with isTutorial set, which changes
 * the button's size, and it finishes in ResetBanner(true), which leaves before the ad step. The
 * slots in bannerContainers are the shared state, and HideWithFailed empties them again.
 */
#include "ads/banner/HideBannerHandler.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerBtnController.h"
#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiRect.h"

namespace ads {
namespace {

// The tutorial's button: slot 0, top centre, in canvas units.
constexpr float kTutorialButtonWidth = 800.0f;
constexpr float kTutorialButtonHeight = 110.0f;
constexpr float kTabletBannerWidth = 468.0f;
constexpr float kPhoneBannerWidth = 320.0f;
// The tutorial size is already in canvas units and stays 800 by 110, while a phone banner of 320
// by 50 becomes a button of 960 by 150.
constexpr float kTutorialMultiplier = 1.0f;
constexpr float kBannerMultiplier = 3.0f;
constexpr float kPersistentAdDelay = 3.0f;

void SetActive(platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(platform::UiRect* rect, bool active) {
    if (rect) rect->GetSceneObject().SetActive(active);
}

// Both anchors and the pivot get the same point: {0.5, 1} pins the rect by its top centre, {0, 1}
// by its top left corner.
void Anchor(platform::UiRect* rect, platform::Vector2 at) {
    if (!rect) return;
    rect->minAnchor = at;
    rect->maxAnchor = at;
    rect->pivot = at;
}

}  // namespace

void BannerPrompts::Describe(platform::TypeBuilder<BannerPrompts>& t) {
    t.Field("bannerId", &BannerPrompts::bannerId);
    t.Field("IsSet", &BannerPrompts::IsSet);
    t.Field("IsLevelPlayBanner", &BannerPrompts::IsLevelPlayBanner);
    t.Field("BtnContainer", &BannerPrompts::BtnContainer);
}

bool HideBannerHandler::TutorialDone() { return platform::Prefs::GetInt(kTutorialKey) != 0; }

// Missing settings count as off, so code that has passed this check can use Adds::Instance()
// without a null test of its own.
bool HideBannerHandler::FeatureOff() {
    const Adds* adds = Adds::Instance();
    return !adds || adds->CanShowBannerHideBtn == Adds::Status::No || adds->Ads == Adds::AdsPercentage::P50;
}

void HideBannerHandler::Awake() { Accessor::Register(_Instance, this); }

void HideBannerHandler::HidePromptAndButtons() {
    SetActive(HideBannerPrompt.Get(), false);
    for (auto& slot : bannerContainers) SetActive(slot.BtnContainer.Get(), false);
}

// ------------------------------------------------------------------ tutorial

void HideBannerHandler::ShowTutorial() {
    if (TutorialDone() || FeatureOff()) return;
    if (AddsCalling* calling = AddsCalling::Instance()) calling->HideBanner();
    SetActive(ToturialBannerImage.Get(), true);
    SetActive(TutorialBanner.Get(), true);
    SetActive(TutorialConfirm.Get(), true);
    // Must be set before the button is placed, because ShowBannerHideBtn reads it to choose the
    // multiplier and to keep the tutorial's own width.
    isTutorial = true;
    ShowBannerHideBtn(1.0f, kTutorialButtonWidth, kTutorialButtonHeight, false, AddIds::AppLovinBannerId.Get(), false);
}

void HideBannerHandler::TutorialComplete() {
    // The mark is stored before anything else, so the tutorial counts as done even if ResetBanner
    // returns early on a bad slot number.
    platform::Prefs::SetInt(kTutorialKey, 1);
    isTutorial = false;
    SetActive(TutorialBanner.Get(), false);
    SetActive(TutorialConfirm.Get(), false);
    SetActive(ToturialBannerImage.Get(), false);
    ResetBanner(true);
}

// ------------------------------------------------------------------ buttons

void HideBannerHandler::ShowBannerHideBtn(float screenDensity, float width, float height, bool IsLevelPlay,
                                          const std::string& id, bool IsDualBanner) {
    if (FeatureOff()) {
        // Buttons placed before the feature was switched off are cleared here too, not merely left
        // without an update.
        HidePromptAndButtons();
        return;
    }
    const Adds* adds = Adds::Instance();
    // The condition covers both tests: LevelPlay or the first MAX banner id gives slot 0, and any
    // other id gives slot 1.
    count = IsLevelPlay || id == AddIds::AppLovinBannerId.Get() ? 0 : 1;
    ScreenDensityMultiplier = isTutorial ? kTutorialMultiplier : kBannerMultiplier;
    // Outside the tutorial the caller's width survives only for TopBanner; other layouts use the
    // fixed tablet or phone width. The height is taken from the caller in each case.
    if (!isTutorial && adds->Banner != Adds::BannerType::TopBanner)
        width = adds->isIpad() ? kTabletBannerWidth : kPhoneBannerWidth;
    m_Width = width * ScreenDensityMultiplier;
    m_Height = height * ScreenDensityMultiplier;
    // The scene decides how many slots exist, so with one entry in the list a right-hand banner
    // (count 1) gets a warning and no button.
    if (count >= static_cast<std::int32_t>(bannerContainers.size())) {
        platform::Log::Warning("HideBannerHandler: no button slot " + std::to_string(count) + " in the scene");
        return;
    }
    BannerPrompts& slot = bannerContainers[static_cast<std::size_t>(count)];
    platform::UiRect* container = slot.BtnContainer.Get();
    if (!container) return;
    // A lone banner or a LevelPlay one is centred at the top, and the left one of a dual pair
    // moves to the top left corner. Slot 1 of a dual pair matches neither branch and keeps the
    // anchors it has.
    if (!IsDualBanner || IsLevelPlay) {
        Anchor(container, {0.5f, 1.0f});
        Anchor(ToturialBannerImage.Get(), {0.5f, 1.0f});
    } else if (count == 0) {
        Anchor(container, {0.0f, 1.0f});
    }
    platform::Log::Info("Width :" + std::to_string(m_Width) + "  Height :" + std::to_string(m_Height));
    container->sizeAdjust = {m_Width, m_Height};
    container->GetSceneObject().SetActive(true);
    if (auto* button = container->GetSceneObject().GetComponent<HideBannerBtnController>()) {
        // The tap hands this number back as refNo, which must lead to the same slot that receives
        // the id and network flag below.
        button->RefNo = count;
        slot.IsLevelPlayBanner = IsLevelPlay;
        slot.bannerId = id;
        slot.IsSet = true;
    }
}

void HideBannerHandler::HideBannerBtn() {
    // Until the tutorial mark is stored, a tap completes the tutorial instead of starting a hide
    // that requests an ad.
    if (!TutorialDone()) {
        TutorialComplete();
        return;
    }
    // Clears a choice left by an earlier HideBanner(true), so that a plain tap takes the
    // interstitial branch.
    IsRewardedTimer = false;
    ResetBanner(false);
}

void HideBannerHandler::HideBanner(bool isRewarded) {
    IsRewardedTimer = isRewarded;
    ResetBanner(false);
}

// ------------------------------------------------------------------ hiding and the return

void HideBannerHandler::ResetBanner(bool isToturial) {
    // refNo is a public field written from outside, so it is checked before it is used as an
    // index.
    if (refNo < 0 || refNo >= static_cast<std::int32_t>(bannerContainers.size())) {
        platform::Log::Warning("HideBannerHandler: no button slot " + std::to_string(refNo) + " to reset");
        return;
    }
    BannerPrompts& slot = bannerContainers[static_cast<std::size_t>(refNo)];
    SetActive(HideBannerPrompt.Get(), false);
    SetActive(slot.BtnContainer.Get(), false);
    slot.IsSet = false;
    AddsCalling* calling = AddsCalling::Instance();
    if (calling) {
        calling->isBannerHiddenFromAd = true;
        // The network flag and id still stand in the slot at this point; only IsSet and the button
        // were cleared.
        calling->HideBannerWithID(slot.IsLevelPlayBanner, slot.bannerId);
    }
    // The tutorial leaves here, ahead of the analytics and ad calls, and its return uses the plain
    // ShowBanner.
    if (isToturial) {
        waitTime = kTutorialWaitSeconds;
        StartRoutine(ReturnRoutine(Return::Plain));
        return;
    }
    waitTime = kHideWaitSeconds;
    if (IsRewardedTimer) {
        AdsManager::Analytics("Hide_Banner_RV");
        AdsManager::Rewarded_Ad({});
    } else {
        AdsManager::Analytics("Hide_Banner");
        if (calling) calling->PersistentShowAds(kPersistentAdDelay, false, false);
    }
    StartRoutine(ReturnRoutine(refNo == 0 ? Return::Left : Return::Right));
}

// Waits in two steps: after waitTime the hidden flag drops, and 0.5 s later the banner is shown,
// so a normal hide lasts 60.5 s and the tutorial's 30.5 s. The facade is looked up again after
// each wait because it may have gone in between; without it at the end, nothing is shown.
platform::Routine HideBannerHandler::ReturnRoutine(Return which) {
    co_await platform::Seconds(waitTime);
    if (AddsCalling* calling = AddsCalling::Instance()) calling->isBannerHiddenFromAd = false;
    co_await platform::Seconds(kReturnPauseSeconds);
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling) co_return;
    const Adds* adds = Adds::Instance();
    // The left and right calls apply only when the layout is SmartBanner and its type is Dual;
    // otherwise, or without settings, ShowBanner serves both slots.
    const bool dual = adds && adds->Banner == Adds::BannerType::SmartBanner && adds->smartType == Adds::SmartType::Dual;
    if (which == Return::Left && dual) calling->ShowBannerLeft();
    else if (which == Return::Right && dual) calling->ShowBannerRight();
    else calling->ShowBanner();
}

void HideBannerHandler::FreeSlot(BannerPrompts& slot, bool destroyBanner, bool levelPlay) {
    slot.IsSet = false;
    SetActive(slot.BtnContainer.Get(), false);
    // The facade needs bannerId to find the banner, so this call has to come before the id is
    // cleared.
    if (destroyBanner)
        if (AddsCalling* calling = AddsCalling::Instance()) calling->HideBannerWithID(levelPlay, slot.bannerId);
    slot.bannerId.clear();
    slot.IsLevelPlayBanner = false;
}

void HideBannerHandler::HideWithFailed(const std::string& adUnitId, bool destroyBanner) {
    // An empty id names no MAX banner (the LevelPlay slot's id is empty).
    if (adUnitId.empty()) return;
    for (auto& slot : bannerContainers)
        if (!slot.IsLevelPlayBanner && slot.bannerId == adUnitId) FreeSlot(slot, destroyBanner, false);
}

// LevelPlay slots are matched by their flag alone, since their id is empty and cannot tell them
// apart.
void HideBannerHandler::HideWithFailed(bool destroyBanner) {
    for (auto& slot : bannerContainers)
        if (slot.IsLevelPlayBanner) FreeSlot(slot, destroyBanner, true);
}

// Lists the fields set in the scene; run-time state such as refNo, count and isTutorial stays out.
void HideBannerHandler::Describe(platform::TypeBuilder<HideBannerHandler>& t) {
    t.Field("ToturialBannerImage", &HideBannerHandler::ToturialBannerImage);
    t.Field("HideBannerPrompt", &HideBannerHandler::HideBannerPrompt);
    t.Field("bannerContainers", &HideBannerHandler::bannerContainers);
    t.Field("TutorialBanner", &HideBannerHandler::TutorialBanner);
    t.Field("TutorialConfirm", &HideBannerHandler::TutorialConfirm);
    t.Method("ShowTutorial", &HideBannerHandler::ShowTutorial);
    t.Method("TutorialComplete", &HideBannerHandler::TutorialComplete);
    t.Method("HideBannerBtn", &HideBannerHandler::HideBannerBtn);
    t.Method("HideBanner", &HideBannerHandler::HideBanner);
}

TAVREL_REGISTER_RECORD(BannerPrompts)
TAVREL_REGISTER_COMPONENT(HideBannerHandler)

}  // namespace ads
