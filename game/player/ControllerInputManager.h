#pragma once
// The player's input component: reads the touch controls each frame, turns
// the stick into a camera-relative move vector, toggles run and walk, and
// hands one movement request per frame to GroundMechanics on the same
// object. With CanControl false it hands over a zero request instead, so the
// character comes to rest.
//
// The camera is the scene's m_Cam, else the transform of the camera brain
// (the camera manager's, else the one on the main camera); only when there is
// no brain at all is the "no main camera" warning logged and movement taken
// along the world axes.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace game {

class CombatMechanics;
class GroundMechanics;

class ControllerInputManager : public platform::Component {
public:
    // false = input ignored, character brought to rest. Written by the game
    // root's SetControlls and the HUD's focus mode.
    bool CanControl = true;
    // Run toggle; false halves the move vector (walk).
    bool m_Run = true;
    // Crouch flag handed to locomotion; the "Crouch" button (or the HUD's
    // stealth button through ToggleCrouch) flips it.
    bool m_Crouch = false;
    // Camera for camera-relative movement (scene or the camera brain; not owned).
    platform::Ref<platform::Transform> m_Cam;

    // --- per-frame state
    platform::Vector3 m_CamForward{0.0f};  // camera forward on the ground plane, unit or zero
    platform::Vector3 m_Move{0.0f};        // this frame's world-space request
    bool m_Jump = false;
    bool roll = false;
    bool Attack = false;
    platform::Ref<GroundMechanics> m_Character;
    platform::Ref<CombatMechanics> m_CombatMechanics;  // optional; gets the attack button

    void Start() override;
    void Update() override;
    // Flips the crouch flag; bound to the HUD's stealth button.
    void ToggleCrouch() { m_Crouch = !m_Crouch; }

    static void Describe(platform::TypeBuilder<ControllerInputManager>& t);

private:
    int horizontalAxis_ = -1;
    int verticalAxis_ = -1;
    int jumpButton_ = -1;
    int rollButton_ = -1;
    int fireButton_ = -1;
    int runButton_ = -1;
    int crouchButton_ = -1;
};

}  // namespace game
