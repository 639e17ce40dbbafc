/*
 * Polls the axes and buttons once per frame and turns them into a world-space move vector plus
 * jump, roll, crouch and attack requests. Start must run first, since it finds the camera and the
 * sibling components and looks up the input ids that Update reads. Update then passes movement to
 * GroundMechanics before it passes the attack to CombatMechanics.
 */
#include "game/player/ControllerInputManager.h"
#include "platform/core/Reflection.h"

#include "game/guards/CombatMechanics.h"
#include "game/player/CameraManager.h"
#include "game/player/GroundMechanics.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace game {

using platform::Vector3;

namespace {
constexpr float kFlatForwardEpsilon = 1e-5f;
}

void ControllerInputManager::Start() {
    if (!m_Cam) {
        if (platform::CameraBrain* brain = CameraManager::FindBrain()) {
            m_Cam = platform::Ref<platform::Transform>(&brain->GetTransform());
        } else {
            platform::Log::Warning(
                "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
                "camera-relative controls.");
        }
    }
    // Either component may be absent, so Update checks both before each use.
    m_Character = platform::Ref<GroundMechanics>(GetSceneObject().GetComponent<GroundMechanics>());
    m_CombatMechanics = platform::Ref<CombatMechanics>(GetSceneObject().GetComponent<CombatMechanics>());

    horizontalAxis_ = platform::Input::AxisId("Horizontal");
    verticalAxis_ = platform::Input::AxisId("Vertical");
    jumpButton_ = platform::Input::ButtonId("Jump");
    rollButton_ = platform::Input::ButtonId("Roll");
    fireButton_ = platform::Input::ButtonId("Fire1");
    runButton_ = platform::Input::ButtonId("Run");
    crouchButton_ = platform::Input::ButtonId("Crouch");
}

void ControllerInputManager::Update() {
    // An input rig without locomotion (menus, tests of the root) has nothing to drive.
    GroundMechanics* character = m_Character.Get();
    // Leaving here skips the button reads, so m_Run and m_Crouch keep their values while control
    // is off, although Move is told not to crouch.
    if (!CanControl) {
        m_Move = Vector3(0.0f);
        if (character) character->Move(Vector3(0.0f), false, false, false);
        return;
    }

    const float h = platform::Input::GetAxis(horizontalAxis_);
    const float v = platform::Input::GetAxis(verticalAxis_);
    m_Jump = platform::Input::GetButtonDown(jumpButton_);
    roll = platform::Input::GetButtonDown(rollButton_);
    Attack = platform::Input::GetButtonDown(fireButton_);

    if (platform::Transform* cam = m_Cam.Get()) {
        Vector3 flat = cam->Forward();
        flat.y = 0.0f;
        const float length = glm::length(flat);
        // Rescaling keeps the camera's pitch from slowing the character: looking 60° down leaves a
        // flat length of 0.5, which becomes 1. A camera looking straight down has no heading, so
        // forward input then gives no movement instead of a division by zero.
        m_CamForward = length > kFlatForwardEpsilon ? flat / length : Vector3(0.0f);
        m_Move = v * m_CamForward + h * cam->Right();
    } else {
        m_Move = v * Vector3(0.0f, 0.0f, 1.0f) + h * Vector3(1.0f, 0.0f, 0.0f);
    }

    if (platform::Input::GetButtonDown(runButton_)) m_Run = !m_Run;
    if (platform::Input::GetButtonDown(crouchButton_)) ToggleCrouch();
    // Full stick gives length 0.5. A full diagonal of 1.41 gives 0.71, still below the length of 1
    // to which Move clamps.
    if (!m_Run) m_Move *= 0.5f;

    if (character) character->Move(m_Move, m_Jump, roll, m_Crouch);
    // The attack flag holds only in the frame of the press.
    if (CombatMechanics* combat = m_CombatMechanics.Get()) {
        // AttackInput must be set before Attack() runs, and the call is made in frames without a
        // press too.
        combat->AttackInput = Attack;
        combat->Attack();
    }
    m_Jump = false;
}

void ControllerInputManager::Describe(platform::TypeBuilder<ControllerInputManager>& t) {
    t.Field("CanControl", &ControllerInputManager::CanControl);
    t.Field("m_Run", &ControllerInputManager::m_Run);
    t.Field("m_Crouch", &ControllerInputManager::m_Crouch);
    t.Field("m_Cam", &ControllerInputManager::m_Cam);
    t.Method("ToggleCrouch", &ControllerInputManager::ToggleCrouch);
}

}  // namespace game

using game::ControllerInputManager;
TAVREL_REGISTER_COMPONENT(ControllerInputManager)
