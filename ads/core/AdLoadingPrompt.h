#pragma once
// Holds the ad-loading panel the facade switches on for a few seconds before
// an interstitial. One instance; a later copy destroys its scene object at
// once. The panel is a scene object (its content is scene data), so this
// needs nothing of the UI toolkit.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class AdLoadingPrompt : public platform::Component {
public:
    // Set in the scene: the panel with the loading message.
    platform::Ref<platform::SceneObject> Panel;

    static AdLoadingPrompt* Instance() { return _Instance.Get(); }
    void Awake() override;
    void ShowPanel(bool status);

    static void Describe(platform::TypeBuilder<AdLoadingPrompt>& t);

private:
    using Accessor = platform::SingleInstance<AdLoadingPrompt, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::NewcomerDestroysItselfNow>;
    static inline platform::InstanceField<AdLoadingPrompt> _Instance;
};

}  // namespace ads
