/*
 * Plays the part of a player pressing dialog buttons. The show calls only append a record;
 * OnFrameStart later walks the open records, picks a queued or default answer and raises the
 * listener list of that kind. The answer setters and the JSON loader share one validity check per
 * kind. The record list, the open count and the first-open index describe the same state and must
 * change together.
 */
#include "platform/sdk/NativeDialogs.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Json.h"
#include "platform/os/Device.h"

namespace platform {
namespace detail {
namespace {

const char* KindName(NativeDialogKind kind) {
    switch (kind) {
        case NativeDialogKind::Rate: return "rate";
        case NativeDialogKind::Message: return "message";
        case NativeDialogKind::YesNo: return "yesNo";
    }
    return "?";
}

}  // namespace
}  // namespace detail

NativeDialogs::NativeDialogs(Device& device) : device_(device) {}

NativeDialogs::~NativeDialogs() = default;

NativeDialogs& NativeDialogs::Current() { return Engine::Current().Service<NativeDialogs>(); }

bool NativeDialogs::IsValidAnswer(NativeDialogKind kind, MessageState answer) {
    // CLOSED fits each kind, as a dialog can go away without a button. The other answers belong to
    // one kind each, so YES for a Message dialog gives false.
    if (answer == MessageState::CLOSED) return true;
    switch (kind) {
        case NativeDialogKind::Rate:
            return answer == MessageState::RATED || answer == MessageState::REMIND || answer == MessageState::DECLINED;
        case NativeDialogKind::Message: return answer == MessageState::OK;
        case NativeDialogKind::YesNo: return answer == MessageState::YES || answer == MessageState::NO;
    }
    return false;
}

void NativeDialogs::ShowRateDialog(std::string title, std::string message, std::string rateText,
                                   std::string remindText, std::string declineText, std::string storeLink) {
    Show({NativeDialogKind::Rate, std::move(title), std::move(message),
          {std::move(rateText), std::move(remindText), std::move(declineText)}, std::move(storeLink), std::nullopt});
}

void NativeDialogs::ShowMessage(std::string title, std::string message, std::string buttonText) {
    Show({NativeDialogKind::Message, std::move(title), std::move(message), {std::move(buttonText)}, {}, std::nullopt});
}

void NativeDialogs::ShowYesNo(std::string title, std::string message, std::string yesText, std::string noText) {
    Show({NativeDialogKind::YesNo, std::move(title), std::move(message), {std::move(yesText), std::move(noText)}, {},
          std::nullopt});
}

void NativeDialogs::Show(ShownDialog dialog) {
    // Nothing is raised here, so a caller can still add its listener after showing, before the
    // next frame starts.
    shown_.push_back(std::move(dialog));
    ++open_;
}

bool NativeDialogs::QueueAnswer(NativeDialogKind kind, MessageState answer) {
    if (!IsValidAnswer(kind, answer)) {
        Log::Warning(std::string("Native dialogs: a ") + detail::KindName(kind) + " dialog cannot answer " +
                     MessageStateName(answer));
        return false;
    }
    // Answers wait per kind, first in first out, and one may be queued before its dialog is shown.
    queued_[Index(kind)].push_back(answer);
    return true;
}

bool NativeDialogs::SetDefaultAnswer(NativeDialogKind kind, std::optional<MessageState> answer) {
    if (answer && !IsValidAnswer(kind, *answer)) {
        Log::Warning(std::string("Native dialogs: a ") + detail::KindName(kind) + " dialog cannot answer " +
                     MessageStateName(*answer));
        return false;
    }
    // Also applies to dialogs already open, since the default is looked up when answering, not
    // when showing.
    defaults_[Index(kind)] = answer;
    return true;
}

bool NativeDialogs::LoadAnswersJson(std::string_view text, const std::string& source) {
    JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        Log::Warning("Native dialog answers " + source + ": " + parsed.Describe());
        return false;
    }
    if (!parsed.value.is_object()) {
        Log::Warning("Native dialog answers " + source + ": not an object");
        return false;
    }
    bool ok = true;
    for (NativeDialogKind kind : {NativeDialogKind::Rate, NativeDialogKind::Message, NativeDialogKind::YesNo}) {
        std::string name;
        const JsonFieldStatus status = ReadField(parsed.value, detail::KindName(kind), name);
        if (status == JsonFieldStatus::Missing) continue;
        std::optional<MessageState> state = ParseMessageState(name);
        // ParseMessageState does not know "none", so it is tested before a failed parse counts as
        // an error.
        if (status == JsonFieldStatus::Read && name == "none") {
            defaults_[Index(kind)] = std::nullopt;
        } else if (status != JsonFieldStatus::Read || !state) {
            Log::Warning("Native dialog answers " + source + ": unknown answer for " + detail::KindName(kind));
            ok = false;
        } else {
            // The setter stands first so that it still runs after an earlier key failed; good keys
            // take effect even if the result is false.
            ok = SetDefaultAnswer(kind, *state) && ok;
        }
    }
    return ok;
}

void NativeDialogs::OnFrameStart(float) {
    if (open_ == 0) return;
    // Dialogs that listeners open while we answer wait for the next frame.
    const std::size_t end = shown_.size();
    bool blocked = false;  // an unanswered dialog keeps firstOpen_ where it is
    for (std::size_t i = firstOpen_; i < end && i < shown_.size(); ++i) {
        // Answered records can sit behind an unanswered one. With no default for Message, and a
        // Message then a YesNo shown, the first frame answers only index 1 and firstOpen_ stays 0;
        // later frames skip index 1 here.
        if (shown_[i].answer) {
            if (!blocked) firstOpen_ = i + 1;
            continue;
        }
        const NativeDialogKind kind = shown_[i].kind;
        auto& queue = queued_[Index(kind)];
        std::optional<MessageState> answer = defaults_[Index(kind)];
        if (!queue.empty()) {
            answer = queue.front();
            queue.pop_front();
        }
        if (!answer) {
            blocked = true;
            continue;
        }
        // State is settled before listeners run, so IsShowing is already false inside the listener
        // of the last open dialog.
        shown_[i].answer = answer;
        --open_;
        if (!blocked) firstOpen_ = i + 1;
        // A copy, since showing or clearing dialogs during the calls below can move or destroy the
        // record.
        const std::string link = shown_[i].link;
        switch (kind) {
            case NativeDialogKind::Rate:
                if (*answer == MessageState::RATED && !link.empty()) {
                    device_.OpenURL(link);
                }
                rateComplete_.Raise(*answer);
                break;
            case NativeDialogKind::Message: messageComplete_.Raise(*answer); break;
            case NativeDialogKind::YesNo: dialogComplete_.Raise(*answer); break;
        }
    }
}

// Drops open dialogs without raising a listener; queued answers and defaults stay for later
// dialogs.
void NativeDialogs::ClearShown() {
    shown_.clear();
    firstOpen_ = 0;
    open_ = 0;
}

}  // namespace platform
