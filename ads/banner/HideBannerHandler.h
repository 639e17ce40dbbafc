#pragma once
// Banner hiding and its tutorial — LEAST SHAPE: the single instance and the
// tutorial entry the facade starts (no effect here). The banner-hide button,
// the offer and the timed hiding come with the banner work item, which
// replaces this file. ShowTutorial is virtual so tests can stand in a fake.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class HideBannerHandler : public platform::Component {
public:
    static HideBannerHandler* Instance() { return _Instance.Get(); }
    void Awake() override {
        Accessor::Register(_Instance, this);
    }
    virtual void ShowTutorial() {}

    static void Describe(platform::TypeBuilder<HideBannerHandler>&) {}

private:
    using Accessor = platform::SingleInstance<HideBannerHandler, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<HideBannerHandler> _Instance;
};

}  // namespace ads
