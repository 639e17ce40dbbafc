#pragma once
// The rating and notice dialogs, shown through the device's native dialogs.
//   Rating: 3 s of game time after each start from the second start on
//   (preference "CanShowRate": 0 until the first start has passed), and
//   whenever the framework asks (ShowNativeRating). The rate button opens the
//   app's store page: Amazon Appstore when the preference "AmazonAds" is 1,
//   else Google Play.
//   No-internet notice: once per run, the first frame the device reports no
//   network.
// The dialogs' answers are only logged.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/Math.h"
#include "platform/os/ListenerList.h"
#include "platform/sdk/MessageState.h"

namespace ads {

class PopupView : public platform::Component {
public:
    static PopupView* Instance() { return _Instance.Get(); }
    // The no-internet notice may still be shown in this run.
    static inline platform::PerEngine<bool, "PopupView::internet", true> internet;

    // Virtual so tests of the facade can stand in a fake.
    virtual void ShowNativeRating();
    void ShowRNow();
    void OnMessagePopUp();
    void OnRateUSPopupComplete(platform::MessageState state);
    void OnDialogPopupComplete(platform::MessageState state);
    void OnMessagePopupComplete(platform::MessageState state);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(platform::TypeBuilder<PopupView>& t);

private:
    void OnRatePopUp();
    platform::Routine DelayedRating();

    platform::ListenerToken rateToken_ = 0;
    platform::ListenerToken dialogToken_ = 0;
    platform::ListenerToken messageToken_ = 0;

    using Accessor = platform::SingleInstance<PopupView, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<PopupView> _Instance;
};

}  // namespace ads
