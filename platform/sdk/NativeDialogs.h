#pragma once
// Stands in for the Android native dialogs: a rate dialog (rate, remind,
// decline), a message dialog (one button) and a yes/no dialog. The player's
// answer is scripted: queued answers per dialog kind first, then the kind's
// default (rate: REMIND, message: OK, yes/no: NO; "none" = never answered,
// the dialog stays open). A dialog is answered at the first OnFrameStart
// after it was shown, on the main thread, in the order shown.
// Answering RATED opens the rate dialog's store link on the device given at
// construction before the completion is reported.
//
// Valid answers: rate RATED/REMIND/DECLINED/CLOSED; message OK/CLOSED;
// yes/no YES/NO/CLOSED. Others are refused with a warning.
// One per engine (an engine service, driven by the frame loop).
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/os/ListenerList.h"
#include "platform/sdk/MessageState.h"

namespace platform {

enum class NativeDialogKind { Rate, Message, YesNo };

struct ShownDialog {
    NativeDialogKind kind = NativeDialogKind::Message;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // in the order the call gave them
    std::string link;                  // rate dialog only
    std::optional<MessageState> answer;  // set once answered
};

class Device;

class NativeDialogs final : public EngineSystem {
public:
    // Opens links on `device`, which must outlive the dialogs.
    explicit NativeDialogs(Device& device);
    ~NativeDialogs() override;
    NativeDialogs(const NativeDialogs&) = delete;
    NativeDialogs& operator=(const NativeDialogs&) = delete;

    // The current engine's dialogs; MissingServiceError when it has none.
    static NativeDialogs& Current();

    void ShowRateDialog(std::string title, std::string message, std::string rateText, std::string remindText,
                        std::string declineText, std::string storeLink);
    void ShowMessage(std::string title, std::string message, std::string buttonText);
    void ShowYesNo(std::string title, std::string message, std::string yesText, std::string noText);

    // Returns false (with a warning) for an answer the kind cannot give.
    bool QueueAnswer(NativeDialogKind kind, MessageState answer);
    // nullopt: the player never answers dialogs of this kind.
    bool SetDefaultAnswer(NativeDialogKind kind, std::optional<MessageState> answer);
    // Reads {"rate": "RATED", "message": "OK", "yesNo": "none"}; each key
    // optional, sets the defaults. Returns false (with a warning) on any bad value.
    bool LoadAnswersJson(std::string_view text, const std::string& source);

    ListenerToken AddRateCompleteListener(std::function<void(MessageState)> listener) {
        return rateComplete_.Add(std::move(listener));
    }
    ListenerToken AddDialogCompleteListener(std::function<void(MessageState)> listener) {
        return dialogComplete_.Add(std::move(listener));
    }
    ListenerToken AddMessageCompleteListener(std::function<void(MessageState)> listener) {
        return messageComplete_.Add(std::move(listener));
    }
    bool RemoveRateCompleteListener(ListenerToken token) { return rateComplete_.Remove(token); }
    bool RemoveDialogCompleteListener(ListenerToken token) { return dialogComplete_.Remove(token); }
    bool RemoveMessageCompleteListener(ListenerToken token) { return messageComplete_.Remove(token); }

    void OnFrameStart(float unscaledDeltaTime) override;

    // Every dialog shown, answered or not, in order.
    const std::vector<ShownDialog>& Shown() const { return shown_; }
    bool IsShowing() const { return open_ > 0; }
    void ClearShown();

    static bool IsValidAnswer(NativeDialogKind kind, MessageState answer);

private:
    void Show(ShownDialog dialog);
    static std::size_t Index(NativeDialogKind kind) { return static_cast<std::size_t>(kind); }

    Device& device_;

    std::vector<ShownDialog> shown_;
    std::size_t firstOpen_ = 0;  // dialogs before this index are answered
    std::size_t open_ = 0;
    std::array<std::deque<MessageState>, 3> queued_;
    std::array<std::optional<MessageState>, 3> defaults_{MessageState::REMIND, MessageState::OK, MessageState::NO};
    ListenerList<MessageState> rateComplete_{"Rate dialog listener"};
    ListenerList<MessageState> dialogComplete_{"Yes/no dialog listener"};
    ListenerList<MessageState> messageComplete_{"Message dialog listener"};
};

}  // namespace platform
