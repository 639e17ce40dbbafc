/*
 * Schedules one automatic start of the banner tutorial from the engine's scene-loaded event. Awake
 * subscribes unless the tutorial is done, a qualifying load starts the delay, and ActionInvoke
 * calls the facade and destroys the component, whose OnDestroy drops the subscription.
 */
#include "ads/banner/ZebAutoBannerToturial.h"
#include "platform/core/Reflection.h"

#include "ads/banner/HideBannerHandler.h"
#include "ads/core/AddsCalling.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"

namespace ads {

void ZebAutoBannerToturial::Awake() {
    if (HideBannerHandler::TutorialDone()) {
        // Leaves before subscribing, so subscribed_ stays false and OnDestroy has nothing to
        // remove.
        platform::Destroy(this);
        return;
    }
    GetEngine().SceneLoaded().Add(this, &ZebAutoBannerToturial::OnSceneLoaded);
    subscribed_ = true;
}

void ZebAutoBannerToturial::OnDestroy() {
    if (subscribed_) GetEngine().SceneLoaded().Remove(this, &ZebAutoBannerToturial::OnSceneLoaded);
    subscribed_ = false;
}

void ZebAutoBannerToturial::OnSceneLoaded(platform::Scene*, platform::LoadMode) {
    const platform::Scene* active = GetEngine().ActiveScene();
    // The test looks at the active scene, not the one passed to the event, so a load while scene 0
    // is active schedules nothing.
    if (!active || active->GetBuildIndex() == 0) return;
    // The earliest scheduled start wins; later loads add nothing to it.
    if (!scheduled_) scheduled_ = StartRoutine(InvokeAfterDelay());
}

platform::Routine ZebAutoBannerToturial::InvokeAfterDelay() {
    co_await platform::Seconds(Delay);
    ActionInvoke();
}

void ZebAutoBannerToturial::ActionInvoke() {
    // Also reachable by its registered name, so a start still waiting is cancelled before this one
    // proceeds.
    if (scheduled_) StopRoutine(scheduled_);
    scheduled_ = {};
    if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBannerToturial();
    platform::Destroy(this);
}

void ZebAutoBannerToturial::Describe(platform::TypeBuilder<ZebAutoBannerToturial>& t) {
    t.Field("Delay", &ZebAutoBannerToturial::Delay);
    t.Method("ActionInvoke", &ZebAutoBannerToturial::ActionInvoke);
}

TAVREL_REGISTER_COMPONENT(ZebAutoBannerToturial)

}  // namespace ads
