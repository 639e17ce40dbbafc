#pragma once
// The loading screen between scenes. The first one created becomes the
// instance (later ones remove their own object); with IsPersistent it is
// kept across scene loads.
//
// Timed loads (SplashLoad, BeforeGameplayLoadScene) keep the screen up for
// 3 s of game time, then load with activation held until the load is ready
// and at least TempDelay more seconds have passed (loading time included),
// then show the tap-to-continue button with typed-in text and vibration.
// The continue step (tapped, or 5 s later when autoClick) lets the scene
// activate and fades the screen out. A scene outside the build list is
// refused before anything changes.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Text.h"

namespace ads {

class ZebLoading : public platform::Component {
public:
    // Keep the loading screen's object across scene loads.
    bool IsPersistent = false;
    // Minimum seconds of gameplay loads when the caller passes -1 (timed loads).
    float Delay = 0.0f;
    // The loading screen; its object is shown while a load runs.
    platform::Ref<platform::UiGroup> Loading;
    platform::Ref<platform::SceneObject> ClickForContinue;
    platform::Ref<platform::Text> LoadingTxt;
    platform::Ref<platform::Text> ClickForContinueTxt;
    // The running load; null when none.
    std::shared_ptr<platform::SceneLoadOperation> _asyncLoad;
    bool IsCalled = false;
    bool autoClick = false;
    float TempDelay = 0.0f;

    // Unset until a loading screen exists.
    static platform::Ref<ZebLoading> Instance();

    // Shows the loading screen and loads scene `str` in place of the current
    // ones (time scale set to 1 first); hides the screen when the load is
    // done. A scene that cannot be loaded hides the screen again at once.
    void DefaultLoadScene(std::string str);
    // Timed load from the splash: 7 s minimum, auto-continue, and the splash
    // native banner beside the load.
    void SplashLoad(std::string str);
    // Timed load of a gameplay scene: `customDelay` seconds minimum, or
    // Delay when it is -1 (any other value, 0 included, is used as given);
    // auto-continue.
    void BeforeGameplayLoadScene(std::string str, float customDelay);
    // The continue step; once per load.
    void TurnOfClicktoContinue();
    // Types `txt`'s current text back in over 1 s of real time.
    void TypeEffect(platform::Text* txt);

    // Seconds counted by the running timed load (from the end of the first wait).
    float LoadTimer() const { return timer_; }

    void Awake() override;

    static void Describe(platform::TypeBuilder<ZebLoading>& t);

private:
    static constexpr float kSplashDelay = 7.0f;
    static constexpr float kFirstWait = 3.0f;
    static constexpr float kAutoContinueAfter = 5.0f;
    static constexpr float kReadyProgress = 0.9f;

    platform::Routine WaitForLoad();
    void HideScreen();
    bool TimedLoad(const std::string& str, float delay);
    platform::Routine LoadRoutine(std::string str);
    platform::Routine AutoContinue();
    platform::Routine LoadingVibration();
    platform::Routine SplashNativeBanner();
    void StopTimedRoutines();
    static void SetActive(const platform::Ref<platform::SceneObject>& ref, bool active) {
        if (ref) ref->SetActive(active);
    }
    template <class T>
    static void SetActive(const platform::Ref<T>& ref, bool active) {
        if (ref) ref->GetSceneObject().SetActive(active);
    }

    float timer_ = 0.0f;
    platform::RoutineHandle loadRoutine_;
    platform::RoutineHandle autoContinue_;
    platform::RoutineHandle vibration_;
    platform::RoutineHandle nativeBanner_;

    using Accessor = platform::SingleInstance<ZebLoading, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<ZebLoading> _Instance;
};

}  // namespace ads
