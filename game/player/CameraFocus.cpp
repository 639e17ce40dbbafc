/*
 * Plays a focus shot as a routine that switches a virtual camera on, waits and switches it off
 * again, with HUD focus and player control changed along the way. FocusSequence covers the whole
 * shot, or leaves the ending to EndSequence when EndManually is set; SwitchOff and
 * GiveControlsBack are the ending steps both share. No member records that a shot is running: its
 * progress lives in the suspended routine and in the camera's own state.
 */
#include "game/player/CameraFocus.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/CameraManager.h"
#include "platform/animation/Animator.h"

namespace game {

namespace {

// HUD focus mode := `focus`, then player control := `control`. The HUD's
// switch sets control itself; the second call keeps the two settings
// independent, as the shot's fields are.
void SetFocusAndControl(bool focus, bool control) {
    if (auto hud = UIManager::Instance()) hud->Focus(focus);
    if (auto root = GameManager::Instance()) root->SetControlls(control);
}

}  // namespace

void CameraFocus::Start() {
    if (platform::VirtualCamera* cam = VirtualCameraFocus.Get()) cam->GetSceneObject().SetActive(false);
}

void CameraFocus::Focus() { StartRoutine(FocusSequence()); }

void CameraFocus::FocusEnd() { StartRoutine(EndSequence()); }

void CameraFocus::SwitchOff() {
    platform::VirtualCamera& cam = *VirtualCameraFocus;
    cam.GetSceneObject().SetActive(false);
    cam.priority = 0;
}

// The two values are opposites: OnControls true means HUD focus off and control on.
void CameraFocus::GiveControlsBack() { SetFocusAndControl(!OnControls, OnControls); }

platform::Routine CameraFocus::FocusSequence() {
    auto manager = CameraManager::Instance();
    if (auto* animator = VirtualCameraFocus->GetSceneObject().GetComponent<platform::Animator>()) {
        // Joining the list lets hit shakes play on this camera too; a repeated shot adds no second
        // entry.
        if (manager) manager->AddCameraAnimator(animator);
    }
    co_await platform::Seconds(StartDelay);

    // Set before the camera goes live, so that the switch to it uses this blend.
    if (manager) manager->BlendModeChange(BlendModeStart);
    platform::VirtualCamera& cam = *VirtualCameraFocus;
    cam.priority = Priority;
    cam.GetSceneObject().SetActive(true);
    if (FollowPlayer || LookAtPlayer) {
        platform::Transform& player = GameManager::Instance()->Player->GetTransform();
        // The targets are only ever assigned here, so they stay on the camera after the shot.
        if (FollowPlayer) cam.followTarget = platform::Ref<platform::Transform>(&player);
        if (LookAtPlayer) cam.lookTarget = platform::Ref<platform::Transform>(&player);
    }
    // With OffControls true this turns HUD focus on and control off; false does the reverse.
    SetFocusAndControl(OffControls, !OffControls);
    co_await platform::Seconds(StartEventDelay);

    On_VirtualCameraFocus_Start.Invoke();
    co_await platform::Seconds(FocusTimer);

    if (manager) manager->BlendModeChange(BlendModeEnd);
    co_await platform::Seconds(kEndBlendLead);

    // The end blend is already in place by now, which is why EndSequence can switch the camera off
    // without setting one. Until then the camera stays live and control stays as the start left
    // it.
    if (EndManually) co_return;
    SwitchOff();
    co_await platform::Seconds(EndEventDelay);

    // Listeners run before control is handed back, so what they do still happens under the shot's
    // settings.
    On_VirtualCameraFocus_End.Invoke();
    GiveControlsBack();
}

platform::Routine CameraFocus::EndSequence() {
    SwitchOff();
    co_await platform::Seconds(EndEventDelay);
    On_VirtualCameraFocus_End.Invoke();
    GiveControlsBack();
    // Comes last, once the wait, the event and the handover of control are done.
    GetSceneObject().SetActive(!DisableAtEnd);
}

void CameraFocus::Describe(platform::TypeBuilder<CameraFocus>& t) {
    t.Field("FocusTimer", &CameraFocus::FocusTimer);
    t.Field("Priority", &CameraFocus::Priority);
    t.Field("BlendModeStart", &CameraFocus::BlendModeStart);
    t.Field("BlendModeEnd", &CameraFocus::BlendModeEnd);
    t.Field("OffControls", &CameraFocus::OffControls);
    t.Field("OnControls", &CameraFocus::OnControls);
    t.Field("StartDelay", &CameraFocus::StartDelay);
    t.Field("StartEventDelay", &CameraFocus::StartEventDelay);
    t.Field("EndEventDelay", &CameraFocus::EndEventDelay);
    t.Field("EndManually", &CameraFocus::EndManually);
    t.Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus);
    t.Field("FollowPlayer", &CameraFocus::FollowPlayer);
    t.Field("LookAtPlayer", &CameraFocus::LookAtPlayer);
    t.Field("DisableAtEnd", &CameraFocus::DisableAtEnd);
    t.Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start);
    t.Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End);
    t.Method("Focus", &CameraFocus::Focus);
    t.Method("FocusEnd", &CameraFocus::FocusEnd);
}

}  // namespace game

using game::CameraFocus;
TAVREL_REGISTER_COMPONENT(CameraFocus)
