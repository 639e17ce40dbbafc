#pragma once
// One scripted focus shot: a dedicated virtual camera goes live for a few
// seconds with blends in and out, optionally taking the player's controls
// away, with scene events at its start and end. Any number per level.
//
// Focus(), one timed routine (scaled time):
//   1. the focus camera's animation controller (if any) joins the camera
//      manager's shake list; wait StartDelay;
//   2. brain default blend := BlendModeStart; the focus camera's object is
//      activated with priority Priority, following / looking at the player
//      when asked; HUD focus mode := OffControls, player control := not
//      OffControls; wait StartEventDelay;
//   3. On_VirtualCameraFocus_Start; wait FocusTimer;
//   4. brain default blend := BlendModeEnd; wait 0.1 s;
//   5. EndManually: stop here, the shot holds until FocusEnd(). Otherwise
//      the focus camera's object is deactivated with priority 0 (the brain
//      blends back with the end blend); wait EndEventDelay;
//   6. On_VirtualCameraFocus_End; HUD focus mode := not OnControls, player
//      control := OnControls.
// FocusEnd(): step 5's switch-off, wait EndEventDelay, step 6, then this
// component's object is deactivated when DisableAtEnd, else activated.
// A second Focus() during a shot runs a second, independent sequence.
// On first run the focus camera's object is deactivated.
#include "platform/camera/CameraBlend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"

namespace game {

class CameraFocus : public platform::Component {
public:
    // The hold before the end blend is armed, after which the focus
    // camera is switched off (seconds).
    static constexpr float kEndBlendLead = 0.1f;

    float FocusTimer = 5.0f;
    int Priority = 11;
    platform::CameraBlend BlendModeStart{platform::BlendStyle::EaseInOut, 2.0f};
    platform::CameraBlend BlendModeEnd{platform::BlendStyle::EaseInOut, 2.0f};
    bool OffControls = true;
    bool OnControls = true;
    float StartDelay = 0.0f;
    float StartEventDelay = 0.0f;
    float EndEventDelay = 0.0f;
    bool EndManually = false;
    platform::Ref<platform::VirtualCamera> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    bool DisableAtEnd = true;
    platform::SceneEvent<> On_VirtualCameraFocus_Start;
    platform::SceneEvent<> On_VirtualCameraFocus_End;

    void Focus();
    void FocusEnd();

    void Start() override;

    static void Describe(platform::TypeBuilder<CameraFocus>& t);

private:
    platform::Routine FocusSequence();
    platform::Routine EndSequence();
    // Deactivates the focus camera's object and drops its priority to 0.
    void SwitchOff();
    // HUD focus mode and player control as at the end of a shot.
    void GiveControlsBack();
};

}  // namespace game
