/*
 * Shows the rating dialog some seconds after start and a message when the network is lost, and
 * logs the player's answers. The stored "CanShowRate" flag links separate runs, and the internet
 * flag limits the network message. Listeners are held by token between OnEnable and OnDisable.
 * Exceptions from the dialog service are swallowed, so the game goes on without dialogs.
 */
#include "ads/engagement/PopupView.h"

#include "ads/core/AddIds.h"
#include "ads/engagement/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/os/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/NativeDialogs.h"

namespace ads {

void PopupView::Awake() { Accessor::Register(_Instance, this); }

void PopupView::Start() { StartRoutine(DelayedRating()); }

platform::Routine PopupView::DelayedRating() {
    co_await platform::Seconds(3.0);
    ShowRNow();
}

void PopupView::ShowRNow() {
    // The first call on an installation just sets the flag and shows nothing; later calls, such as
    // the one in the next run, find 1 and show the dialog.
    if (platform::Prefs::GetInt("CanShowRate") != 0) ShowNativeRating();
    else platform::Prefs::SetInt("CanShowRate", 1);
}

void PopupView::ShowNativeRating() {
    try {
        OnRatePopUp();
    } catch (...) {
    }
}

void PopupView::OnRatePopUp() {
    const std::string& package = AddIds::Package.Get();
    std::string link = platform::Prefs::GetInt("AmazonAds") == 1 ? StoreLinks::Amazon(package)
                                                                   : StoreLinks::GooglePlay(package);
    // A refused link is logged and emptied, but the dialog still appears, so a bad package name
    // costs the link and not the question.
    if (!StoreLinks::IsStoreLink(link)) {
        platform::Log::Error("Store link refused for the rate dialog: " + package);
        link.clear();
    }
    platform::NativeDialogs::Current().ShowRateDialog(
        "Like this game?", "Please take a moment to rate it. Thanks for your support!", "Rate Now", "Later", "",
        link);
}

void PopupView::OnMessagePopUp() {
    platform::NativeDialogs::Current().ShowMessage("No Internet!", "Please connect to internet and try again.",
                                                   "Retry");
}

void PopupView::Update() {
    if (!internet) return;
    platform::Device* device = nullptr;
    // Getting the device may throw; the frame is then given up and, as the internet flag is still
    // set, the check is repeated on the next one.
    try {
        device = &platform::Device::Current();
    } catch (...) {
        return;
    }
    if (device->Reachability() != platform::NetworkAccess::NotReachable) return;
    // Cleared before the message is shown, so a call that throws is not repeated every frame. No
    // method here sets it again, so one loss of network gives one message and later losses give
    // none.
    internet = false;
    try {
        OnMessagePopUp();
    } catch (...) {
    }
}

void PopupView::OnEnable() {
    platform::NativeDialogs* dialogs = nullptr;
    try {
        dialogs = &platform::NativeDialogs::Current();
    } catch (...) {
        return;
    }
    // The callbacks capture this object, so they must be removed before it goes away; the tokens
    // are what OnDisable needs for that.
    rateToken_ = dialogs->AddRateCompleteListener([this](platform::MessageState s) { OnRateUSPopupComplete(s); });
    dialogToken_ = dialogs->AddDialogCompleteListener([this](platform::MessageState s) { OnDialogPopupComplete(s); });
    messageToken_ =
        dialogs->AddMessageCompleteListener([this](platform::MessageState s) { OnMessagePopupComplete(s); });
}

void PopupView::OnDisable() {
    platform::NativeDialogs* dialogs = nullptr;
    try {
        dialogs = &platform::NativeDialogs::Current();
    } catch (...) {
        return;
    }
    // A token of 0 means nothing was registered, as when OnEnable found no dialog service.
    if (rateToken_) dialogs->RemoveRateCompleteListener(rateToken_);
    if (dialogToken_) dialogs->RemoveDialogCompleteListener(dialogToken_);
    if (messageToken_) dialogs->RemoveMessageCompleteListener(messageToken_);
    // Reset so that a second disable without an enable between does not remove the same listeners
    // twice.
    rateToken_ = dialogToken_ = messageToken_ = 0;
}

// The answer is only logged: the stored flag does not change, so a player who rated or declined is
// asked again in a later run.
void PopupView::OnRateUSPopupComplete(platform::MessageState state) {
    switch (state) {
        case platform::MessageState::RATED: platform::Log::Info("Rate Button pressed"); break;
        case platform::MessageState::REMIND: platform::Log::Info("Remind Button pressed"); break;
        case platform::MessageState::DECLINED: platform::Log::Info("Declined Button pressed"); break;
        default: break;
    }
}

void PopupView::OnDialogPopupComplete(platform::MessageState state) {
    if (state == platform::MessageState::NO) platform::Log::Info("No button pressed");
    else if (state == platform::MessageState::YES) platform::Log::Info("Yes button pressed");
}

void PopupView::OnMessagePopupComplete(platform::MessageState) { platform::Log::Info("Ok button Clicked"); }

void PopupView::Describe(platform::TypeBuilder<PopupView>& t) {
    t.Method("ShowNativeRating", &PopupView::ShowNativeRating);
    t.Method("ShowRNow", &PopupView::ShowRNow);
    t.Method("OnMessagePopUp", &PopupView::OnMessagePopUp);
}

}  // namespace ads

using ads::PopupView;
TAVREL_REGISTER_COMPONENT(PopupView)
