#pragma once
// The rating and notice dialogs — LEAST SHAPE: the single instance and the
// rating entry the facade calls (no effect here). The native dialogs and the
// once-per-start rating come with the rating work item, which replaces this
// file. ShowNativeRating is virtual so tests can stand in a fake.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class PopupView : public platform::Component {
public:
    static PopupView* Instance() { return _Instance.Get(); }
    void Awake() override {
        Accessor::Register(_Instance, this);
    }
    virtual void ShowNativeRating() {}

    static void Describe(platform::TypeBuilder<PopupView>&) {}

private:
    using Accessor = platform::SingleInstance<PopupView, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<PopupView> _Instance;
};

}  // namespace ads
