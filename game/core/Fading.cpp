/*
 * Runs the overlay fade as a routine that blocks pointer input, waits, moves the alpha to its
 * target and then fires OnFadeEnd. A fade at load starts either from Start or from the game
 * manager's initialiser list, according to InitFromGameManager, so the two paths do not both start
 * one. DoFading keeps the handle of the current routine.
 */
#include "game/core/Fading.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace game {

platform::Ref<Fading> Fading::Instance() { return Accessor::Get(_Instance); }

void Fading::Awake() {
    Accessor::Register(_Instance, this);
    if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(this, &Fading::Init);
}

void Fading::Start() {
    if (!InitFromGameManager && FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1.0f, 1.0f);
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1.0f, 1.0f);
}

void Fading::DoFadingDo() { DoFading(FadingMode::FadeOut, 1.0f, 1.0f); }

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    // Two routines would both write the alpha, so the old one is stopped first and does not reach
    // OnFadeEnd.
    StopRoutine(fade_);
    fade_ = StartRoutine(Fade(Mode, Speed, wait));
}

platform::Routine Fading::Fade(FadingMode mode, float speed, float wait) {
    platform::UiGroup& overlay = *Fader;
    overlay.blocksPointer = true;
    overlay.SetAlpha(mode == FadingMode::FadeOut ? 1.0f : 0.0f);
    overlay.GetSceneObject().SetActive(true);
    co_await platform::RealSeconds(wait);
    // The enumerator's number is itself the end alpha, so changing those values changes the fades.
    const float target = static_cast<float>(mode);
    // The overlay may be destroyed while the fade runs; the routine then ends.
    while (Fader && Fader->GetAlpha() != target) {
        // Without a positive speed the alpha would never arrive, so the loop is left and the
        // target is set directly below. At speed 1, a frame of 0.02 seconds moves the alpha by
        // 0.02.
        if (speed <= 0.0f) break;
        Fader->SetAlpha(platform::MoveTowards(Fader->GetAlpha(), target, speed * platform::Time::UnscaledDeltaTime()));
        if (Fader->GetAlpha() == target) break;
        co_await platform::NextFrame();
    }
    if (!Fader) co_return;
    Fader->SetAlpha(target);
    Fader->blocksPointer = false;
    OnFadeEnd.Invoke();
}

void Fading::Describe(platform::TypeBuilder<Fading>& t) {
    t.Field("InitFromGameManager", &Fading::InitFromGameManager);
    t.Field("Fader", &Fading::Fader);
    t.Field("FadeOutOnLoad", &Fading::FadeOutOnLoad);
    t.Field("OnFadeEnd", &Fading::OnFadeEnd);
    t.Method("DoFading", &Fading::DoFading);
    t.Method("DoFadingDo", &Fading::DoFadingDo);
}

}  // namespace game

using game::Fading;
using game::FadingMode;
TAVREL_REGISTER_COMPONENT(Fading)
TAVREL_REGISTER_ENUM(FadingMode, {{"FadeOut", FadingMode::FadeOut}, {"FadeIn", FadingMode::FadeIn}})
