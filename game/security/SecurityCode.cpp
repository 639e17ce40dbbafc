/*
 * Carries a keypad puzzle from key presses to one of two endings. Keys collect in word and are
 * mirrored into TextField; EnterCode compares that field with the options and goes on to
 * StartSuccess or WrongCode. WrongCode reaches StartFailure through the wrong count, and Update
 * reaches it through the countdown. Both endings set ended_ against further entries, halt the
 * countdown through StartTimer and leave the closing animation to the CloseAfter routine.
 */
#include "game/security/SecurityCode.h"
#include "platform/core/Reflection.h"

#include <charconv>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/math/NumberFormat.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiRect.h"

namespace game {
namespace {
constexpr platform::Color kSuccessColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr platform::Color kFailureColor{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void SecurityCode::Start() {
    TextField->SetText("");
    // Three marks give "3 / "; the number of wrong codes goes to Attempted_txt separately.
    Total_Attempts->SetText(platform::FormatInt(static_cast<long long>(Lives.size())) + " / ");
}

void SecurityCode::OpenCodePanel() {
    GetSceneObject().SetActive(true);

    platform::Transform& area = *AreaToPrintOptions;
    // Removed at once, so the new list never sits beside the old one.
    const std::vector<platform::Transform*> old = area.Children();
    // Walks a copy of the child list, because destroying a child changes the parent's own list.
    for (platform::Transform* child : old) platform::DestroyImmediate(&child->GetSceneObject());
    if (!CodeOptionsTxt) platform::ThrowMissingReference(typeid(platform::Template), false);
    // Each line goes below the one before it, so the candidates read as a list.
    float below = 0.0f;
    for (const CodeOptions& option : SecurityCodeOptions) {
        platform::SceneObject* line =
            platform::SceneLoader::CopyTemplate(*CodeOptionsTxt, area.GetPosition(), area.GetRotation(), &area);
        if (!line) continue;  // the template's problems are logged
        if (auto* rect = line->GetComponent<platform::UiRect>()) {
            // With a sizeAdjust.y of 30 in the template, three lines are lowered by 0, 30 and 60.
            // A line without a UiRect takes up no height here.
            rect->offsetFromAnchor.y -= below;
            below += rect->sizeAdjust.y;
        }
        platform::Text* text = line->GetInChildren<platform::Text>(true);
        if (!text) continue;
        text->SetText(option.Code);
        Txt = platform::Ref<platform::Text>(text);
    }

    // From here Update counts down from TimeToComplete as it stands; opening the panel does not
    // refill it.
    StartTimer = false;
}

void SecurityCode::alphabetFunction(std::string alphabet) {
    word += alphabet;
    TextField->SetText(word);
}

void SecurityCode::EnterCode() {
    if (ended_) return;  // Enter is dead once the puzzle is over, whoever calls it
    // The displayed text is compared, not word. alphabetFunction and WrongCode change the two
    // together, and new code that edits one must do the same.
    const std::string& typed = TextField->GetText();
    for (const CodeOptions& option : SecurityCodeOptions) {
        // A listed code without IsTrue is a decoy and counts as wrong. If a code is listed twice,
        // one entry with IsTrue is enough.
        if (typed == option.Code && option.IsTrue) Correct = true;
    }
    if (Correct) {
        platform::Log::Info("Correct");
        StartSuccess();
    } else {
        WrongCode();
    }
}

void SecurityCode::WrongCode() {
    platform::Log::Info("Wrong");
    // Clearing comes before the failure check, because StartFailure writes "Failed" into this same
    // field. Clearing word as well keeps the old keys out of the next try.
    TextField->SetText("");
    word.clear();
    // WrongCount still excludes this try, so it reads 0, 1 and 2 on the first three wrong codes
    // and the third one matches 3 - 1.
    if (WrongCount == kWrongCodesToFail - 1) {
        StartFailure();
        platform::Log::Info("Feailf");
    }
    platform::Text& attempted = *Attempted_txt;
    // Ends a reveal still running from the previous try, so two tweens do not write to the same
    // text.
    attemptTween_.Kill();
    attemptTween_ = platform::DOText(attempted, platform::FormatInt(WrongCount + 1), kAttemptRevealSeconds, true,
                                     platform::ScrambleMode::Numerals)
                        .SetUpdate(true);
    // Fewer marks than wrong codes is a scene mistake; show what there is.
    if (WrongCount >= 0 && static_cast<std::size_t>(WrongCount) < Lives.size())
        Lives[static_cast<std::size_t>(WrongCount)]->GetSceneObject().SetActive(true);
    // Raised only after the steps above have used the old value: on the third wrong code they
    // compare 2, show 3 and light Lives[2].
    WrongCount += 1;
    // Listeners see the raised count. On the failing try OnFailed has already fired by now.
    OnWrong.Invoke();
}

void SecurityCode::StartSuccess() {
    // Set before the event, so a listener that calls EnterCode returns at once.
    ended_ = true;
    EnterBtn->SetInteractable(false);
    OnComplete.Invoke();
    // Written after OnComplete, so this text and colour replace what a listener may have put in
    // the field.
    TextField->SetColor(kSuccessColor);
    TextField->SetText("Success");
    StartTimer = true;
    // Drops a close that is still waiting, so the closing tweens are not restarted twice.
    StopRoutine(closing_);
    closing_ = StartRoutine(CloseAfter(kSuccessCloseSeconds));
}

void SecurityCode::StartFailure() {
    ended_ = true;
    EnterBtn->SetInteractable(false);
    // Halts Update, which would otherwise find the time still run out and fail the puzzle again on
    // the next frame.
    StartTimer = true;
    TextField->SetColor(kFailureColor);
    TextField->SetText("Failed");
    // Fires once the field already shows "Failed", the reverse of the order in StartSuccess, so a
    // listener's own text stays.
    OnFailed.Invoke();
    StopRoutine(closing_);
    closing_ = StartRoutine(CloseAfter(kFailureCloseSeconds));
}

// Leaves the result on show for the given time before closing. The parameter is taken by value, so
// the coroutine keeps its own copy while suspended.
platform::Routine SecurityCode::CloseAfter(float seconds) {
    co_await platform::Seconds(seconds);
    platform::Tweens::Restart(platform::TweenId("Finish"));
}

void SecurityCode::BtnTapSound() { audioSource->PlayOneShot(BtnClick); }

void SecurityCode::Update() {
    if (StartTimer) return;
    // At 239.5 s left, 239.5 / 60 floors to 3 and the remainder 59.5 floors to 59, giving "3:59".
    const int minutes = platform::FloorToInt(TimeToComplete / 60.0f);
    const int seconds = platform::FloorToInt(std::fmod(TimeToComplete, 60.0f));
    ShowCountdown(minutes, seconds);
    // True once less than a second is left: 0.8 floors to 0 and 0. A long frame that takes the
    // time below zero also ends here, since negative values floor to -1 or less.
    if (minutes <= 0 && seconds <= 0) {
        StartFailure();
    } else {
        TimeToComplete -= platform::Time::DeltaTime();
    }
}

// Written every frame, so a text put there by anything else is replaced in
// the next frame. Formatted into a kept buffer and assigned only when the
// text differs: no allocation per frame.
void SecurityCode::ShowCountdown(int minutes, int seconds) {
    char buffer[32];  // two ints of at most 11 characters each and the colon
    // The limit of 16 fits the longest int and leaves space for the rest: 11 + 1 + 11 is 23 of the
    // 32 characters.
    char* end = std::to_chars(buffer, buffer + 16, minutes).ptr;
    *end++ = ':';
    end = std::to_chars(end, buffer + sizeof buffer, seconds).ptr;
    // to_chars writes no terminator, so the text is bounded by the end pointer.
    countdownText_.assign(buffer, end);
    platform::Text& text = *TimerTxt;
    if (text.GetText() != countdownText_) text.SetText(countdownText_);
}

// The progress values word, Correct and WrongCount are described along with the scene references;
// ended_, the routine handle and the tween stay internal.
void SecurityCode::Describe(platform::TypeBuilder<SecurityCode>& t) {
    t.Field("SecurityCodeOptions", &SecurityCode::SecurityCodeOptions);
    t.Field("Lives", &SecurityCode::Lives);
    t.Field("CodeOptionsTxt", &SecurityCode::CodeOptionsTxt);
    t.Field("AreaToPrintOptions", &SecurityCode::AreaToPrintOptions);
    t.Field("TimerTxt", &SecurityCode::TimerTxt);
    t.Field("TextField", &SecurityCode::TextField);
    t.Field("EnterBtn", &SecurityCode::EnterBtn);
    t.Field("Total_Attempts", &SecurityCode::Total_Attempts);
    t.Field("Attempted_txt", &SecurityCode::Attempted_txt);
    t.Field("BtnClick", &SecurityCode::BtnClick);
    t.Field("audioSource", &SecurityCode::audioSource);
    t.Field("OnComplete", &SecurityCode::OnComplete);
    t.Field("OnFailed", &SecurityCode::OnFailed);
    t.Field("OnWrong", &SecurityCode::OnWrong);
    t.Field("TimeToComplete", &SecurityCode::TimeToComplete);
    t.Field("StartTimer", &SecurityCode::StartTimer);
    t.Field("word", &SecurityCode::word);
    t.Field("Correct", &SecurityCode::Correct);
    t.Field("WrongCount", &SecurityCode::WrongCount);
    t.Field("Txt", &SecurityCode::Txt);
    t.Method("OpenCodePanel", &SecurityCode::OpenCodePanel);
    t.Method("alphabetFunction", &SecurityCode::alphabetFunction);
    t.Method("EnterCode", &SecurityCode::EnterCode);
    t.Method("BtnTapSound", &SecurityCode::BtnTapSound);
}

}  // namespace game

using game::SecurityCode;
TAVREL_REGISTER_COMPONENT(SecurityCode)
