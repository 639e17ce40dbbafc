#include "ads/engagement/ZebLoading.h"
#include "platform/core/Reflection.h"

#include "ads/core/AddIds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsProvider.h"
#include "ads/engagement/ZebHaptics.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

namespace ads {

platform::Ref<ZebLoading> ZebLoading::Instance() { return Accessor::Get(_Instance); }

void ZebLoading::Awake() {
    if (!Accessor::Register(_Instance, this)) return;  // a newcomer goes at the end of the frame
    if (IsPersistent) platform::KeepAcrossLoads(GetSceneObject());
}

void ZebLoading::DefaultLoadScene(std::string str) {
    platform::Time::SetTimeScale(1.0f);
    if (Loading) Loading->GetSceneObject().SetActive(true);
    if (LoadingTxt) LoadingTxt->GetSceneObject().SetActive(true);
    _asyncLoad = platform::SceneLoading::LoadAsync(str, platform::LoadMode::Replace);
    if (!_asyncLoad) {
        // Not in the build list (already logged): do not leave the screen up.
        HideScreen();
        return;
    }
    StartRoutine(WaitForLoad());
}

platform::Routine ZebLoading::WaitForLoad() {
    std::shared_ptr<platform::SceneLoadOperation> op = _asyncLoad;
    co_await op;
    if (_asyncLoad == op) _asyncLoad.reset();
    HideScreen();
}

void ZebLoading::HideScreen() {
    if (Loading) Loading->GetSceneObject().SetActive(false);
}

// --- timed loads

void ZebLoading::SplashLoad(std::string str) {
    if (!TimedLoad(str, kSplashDelay)) return;
    if (nativeBanner_) StopRoutine(nativeBanner_);
    nativeBanner_ = StartRoutine(SplashNativeBanner());
}

void ZebLoading::BeforeGameplayLoadScene(std::string str, float customDelay) {
    TimedLoad(str, customDelay == -1.0f ? Delay : customDelay);
}

bool ZebLoading::TimedLoad(const std::string& str, float delay) {
    // Refused before anything changes: the caller's screen stays usable.
    if (platform::ProjectSettings::Current().BuildIndexOf(str) < 0) {
        platform::Log::Error("Loading screen: scene '" + str + "' is not in the build list; nothing is loaded");
        return false;
    }
    StopTimedRoutines();
    TempDelay = delay;
    IsCalled = false;
    autoClick = true;
    loadRoutine_ = StartRoutine(LoadRoutine(str));
    return true;
}

void ZebLoading::StopTimedRoutines() {
    if (loadRoutine_) StopRoutine(loadRoutine_);
    if (autoContinue_) StopRoutine(autoContinue_);
    if (vibration_) StopRoutine(vibration_);
    // A load still held by an earlier timed load is let through, so it does
    // not stay pending for ever.
    if (_asyncLoad && !_asyncLoad->IsDone()) _asyncLoad->activateWhenReady = true;
}

platform::Routine ZebLoading::LoadRoutine(std::string str) {
    platform::Time::SetTimeScale(1.0f);
    SetActive(Loading, true);
    SetActive(LoadingTxt, true);
    TypeEffect(LoadingTxt.Get());
    SetActive(ClickForContinueTxt, true);
    timer_ = 0.0f;
    co_await platform::Seconds(kFirstWait);

    std::shared_ptr<platform::SceneLoadOperation> op = platform::SceneLoading::LoadAsync(str, platform::LoadMode::Replace);
    if (!op) {  // the build list changed meanwhile (already logged)
        SetActive(LoadingTxt, false);
        SetActive(ClickForContinueTxt, false);
        HideScreen();
        co_return;
    }
    op->activateWhenReady = false;
    _asyncLoad = op;
    while (op->Progress() < kReadyProgress && !op->IsDone()) {
        co_await platform::NextFrame();
        timer_ += platform::Time::DeltaTime();
    }
    if (op->Failed()) {  // the scene file was refused (already logged)
        if (_asyncLoad == op) _asyncLoad.reset();
        SetActive(LoadingTxt, false);
        SetActive(ClickForContinueTxt, false);
        HideScreen();
        co_return;
    }
    while (timer_ < TempDelay) {
        co_await platform::NextFrame();
        timer_ += platform::Time::DeltaTime();
    }

    SetActive(ClickForContinue, true);
    TypeEffect(ClickForContinueTxt.Get());
    vibration_ = StartRoutine(LoadingVibration());
    if (autoClick) autoContinue_ = StartRoutine(AutoContinue());
}

platform::Routine ZebLoading::AutoContinue() {
    co_await platform::Seconds(kAutoContinueAfter);
    TurnOfClicktoContinue();
}

platform::Routine ZebLoading::LoadingVibration() {
    ZebHaptics* haptics = ZebHaptics::Instance().Get();
    if (!haptics) co_return;
    haptics->PlayHaptics(VibrationTypes::Strong, 1, false);
    co_await platform::Seconds(0.5);
    if ((haptics = ZebHaptics::Instance().Get())) haptics->PlayHaptics(VibrationTypes::Normal, 1, true);
}

void ZebLoading::TurnOfClicktoContinue() {
    if (IsCalled) return;
    if (autoContinue_) StopRoutine(autoContinue_);
    if (vibration_) StopRoutine(vibration_);
    if (_asyncLoad) _asyncLoad->activateWhenReady = true;
    IsCalled = true;
    SetActive(ClickForContinue, false);
    SetActive(LoadingTxt, false);
    SetActive(ClickForContinueTxt, false);
    if (ZebHaptics* haptics = ZebHaptics::Instance().Get()) haptics->IsHapticOn = false;
    if (!Loading) return;
    platform::UiGroup& screen = *Loading;
    platform::Ref<platform::UiGroup> screenRef = Loading;
    platform::DOFade(screen, 0.0f, 0.65f)
        .SetDelay(1.0f)
        .SetEase(platform::Ease::InOutSine)
        .OnComplete([screenRef] {
            if (platform::UiGroup* group = screenRef.Get()) {
                group->SetAlpha(1.0f);
                group->GetSceneObject().SetActive(false);
            }
            if (ZebHaptics* haptics = ZebHaptics::Instance().Get()) haptics->IsHapticOn = false;
        });
}

void ZebLoading::TypeEffect(platform::Text* txt) {
    if (!txt) return;
    platform::Tweens::KillTarget(*txt, true);  // an earlier typing first shows its whole text
    std::string full = txt->GetText();
    txt->SetText("");
    platform::DOText(*txt, full, 1.0f, true, platform::ScrambleMode::None)
        .SetUpdate(true)
        .SetEase(platform::Ease::InOutSine);
}

platform::Routine ZebLoading::SplashNativeBanner() {
    // The MAX adapter has no initialisation state, native show or loaded
    // report yet: wait for the adapter itself and route the show through the
    // facade's native entry.
    while (!AppLovinAdsManager::Instance()) co_await platform::NextFrame();
    if (AddIds::JsonLink.empty()) co_return;
    while (!AdsProvider::Is_JsonLoaded) co_await platform::NextFrame();
    AddsCalling* facade = AddsCalling::Instance();
    if (!facade || facade->AdsSwitchedOff()) co_return;
    facade->ShowNativeAd();
    co_await platform::NextFrame();
    platform::Scene* active = platform::SceneLoading::ActiveScene();
    bool screenUp = Loading && Loading->GetSceneObject().ActiveInHierarchy();
    if (!screenUp && active && active->GetBuildIndex() != 0) {
        if (AppLovinAdsManager* max = AppLovinAdsManager::Instance()) max->HideNativeBanner();
    }
}

void ZebLoading::Describe(platform::TypeBuilder<ZebLoading>& t) {
    t.Field("IsPersistent", &ZebLoading::IsPersistent);
    t.Field("Delay", &ZebLoading::Delay);
    t.Field("Loading", &ZebLoading::Loading);
    t.Field("ClickForContinue", &ZebLoading::ClickForContinue);
    t.Field("LoadingTxt", &ZebLoading::LoadingTxt);
    t.Field("ClickForContinueTxt", &ZebLoading::ClickForContinueTxt);
    t.Method("DefaultLoadScene", &ZebLoading::DefaultLoadScene);
    t.Method("SplashLoad", &ZebLoading::SplashLoad);
    t.Method("BeforeGameplayLoadScene", &ZebLoading::BeforeGameplayLoadScene);
    t.Method("TurnOfClicktoContinue", &ZebLoading::TurnOfClicktoContinue);
}

}  // namespace ads

using ads::ZebLoading;
TAVREL_REGISTER_COMPONENT(ZebLoading)
