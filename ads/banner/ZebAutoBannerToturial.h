#pragma once
// Starts the banner tutorial by itself: `Delay` seconds of game time after
// the first load of a scene other than the build's first one. Once the
// tutorial was completed ("BannerTutorial" = 1) it removes itself when
// created and never acts; after starting the tutorial it removes itself too.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {
class Scene;
enum class LoadMode;
}  // namespace platform

namespace ads {

class ZebAutoBannerToturial : public platform::Component {
public:
    float Delay = 0.0f;  // game seconds between a scene load and the tutorial

    void Awake() override;
    void OnDestroy() override;

    void ActionInvoke();

    static void Describe(platform::TypeBuilder<ZebAutoBannerToturial>& t);

private:
    void OnSceneLoaded(platform::Scene* scene, platform::LoadMode mode);
    platform::Routine InvokeAfterDelay();

    bool subscribed_ = false;
    platform::RoutineHandle scheduled_;
};

}  // namespace ads
