#pragma once
// The loading screen between scenes. The first one created becomes the
// instance (later ones remove their own object); with IsPersistent it is
// kept across scene loads. This build has the plain load used by the HUD's
// scene change; the timed loads with tap-to-continue come with the menus.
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

    void Awake() override;

    static void Describe(platform::TypeBuilder<ZebLoading>& t);

private:
    platform::Routine WaitForLoad();
    void HideScreen();

    using Accessor = platform::SingleInstance<ZebLoading, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<ZebLoading> _Instance;
};

}  // namespace ads
