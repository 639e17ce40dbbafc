#pragma once
// A keypad puzzle panel (the component sits on the panel's object).
//
// OpenCodePanel() shows the panel, lists the candidate codes (one copy of the
// CodeOptionsTxt template per option under AreaToPrintOptions, earlier copies
// removed) and starts the countdown. Keys call alphabetFunction with their
// string and BtnTapSound; Enter calls EnterCode. A code typed exactly like an
// option whose IsTrue is set succeeds; any other code is wrong, and the third
// wrong code fails the puzzle, as does the countdown running out (it shows
// "m:s" without leading zeros, e.g. 3:59 or 0:7, rewritten every frame while
// it runs, and fails in the frame it shows 0:0). Success and failure disable Enter, stop the countdown, show
// "Success" in green or "Failed" in red, fire OnComplete or OnFailed, and
// 1 s (success) or 2 s (failure) of scaled time later restart every tween
// with the id "Finish" (the panel's closing animation). Once the puzzle has
// ended, Enter no longer reacts; keys still append.
//
// Lives must hold at least three marks; mark k is shown at the (k+1)-th
// wrong code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/security/CodeOptions.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class SecurityCode : public platform::Component {
public:
    std::vector<CodeOptions> SecurityCodeOptions;
    std::vector<platform::Ref<platform::Image>> Lives;
    // Template of one option line; its Text (on the root or below) shows the code.
    std::shared_ptr<platform::Template> CodeOptionsTxt;
    platform::Ref<platform::Transform> AreaToPrintOptions;
    platform::Ref<platform::Text> TimerTxt;
    platform::Ref<platform::Text> TextField;
    platform::Ref<platform::Button> EnterBtn;
    platform::Ref<platform::Text> Total_Attempts;
    platform::Ref<platform::Text> Attempted_txt;
    std::shared_ptr<platform::AudioClip> BtnClick;
    platform::Ref<platform::AudioSource> audioSource;
    platform::SceneEvent<> OnComplete;
    platform::SceneEvent<> OnFailed;
    platform::SceneEvent<> OnWrong;
    float TimeToComplete = 240.0f;  // seconds of scaled time left on the countdown
    bool StartTimer = true;         // true = countdown stopped (false runs it)
    std::string word;               // the code typed so far
    bool Correct = false;
    std::int32_t WrongCount = 0;
    platform::Ref<platform::Text> Txt;  // the option text created last

    // Seconds of real time of the wrong-count reveal.
    static constexpr float kAttemptRevealSeconds = 1.0f;
    // Seconds of scaled time before the closing tweens restart.
    static constexpr float kSuccessCloseSeconds = 1.0f;
    static constexpr float kFailureCloseSeconds = 2.0f;
    static constexpr int kWrongCodesToFail = 3;

    void OpenCodePanel();
    void alphabetFunction(std::string alphabet);
    void EnterCode();
    void BtnTapSound();

    // The puzzle succeeded or failed.
    bool HasEnded() const { return ended_; }

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder<SecurityCode>& t);

private:
    void WrongCode();
    void StartSuccess();
    void StartFailure();
    platform::Routine CloseAfter(float seconds);
    void ShowCountdown(int minutes, int seconds);

    platform::RoutineHandle closing_;
    platform::Tween attemptTween_;  // the wrong-count reveal; the next wrong code replaces it
    bool ended_ = false;
    std::string countdownText_;  // the countdown's text of this frame
};

}  // namespace game
