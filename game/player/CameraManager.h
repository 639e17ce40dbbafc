#pragma once
// The camera root of a gameplay scene: the camera brain on the rendering
// camera, the orbit camera around the player and the point the cameras look
// at. It feeds screen input to the orbit camera's two axes, keeps the list of
// camera animation controllers that play the hit-shake state "HitCamera",
// and changes the brain's default blend.
//
// Start-up: when created it claims the single-instance slot (the first one
// created keeps it; an unset slot is filled by searching the loaded scenes);
// Init runs from the game root's start-up list (InitFromGameManager) or when
// the component first runs. The input check is ticked by the game root while
// the component is enabled.
//
// Input check, each frame (the game root's tick):
//  - no control (ControllerInputManager::CanControl false): both inputs 0;
//  - desktop (GameManager::Mobile false): "Mouse X"/"Mouse Y" while the
//    middle mouse button is held, else 0;
//  - phone: no touch sets both to 0. Touches are read in order, later ones
//    overwrite earlier ones; a touch that began over an interface element,
//    or is over one now, is not a camera touch. An ended camera touch sets
//    both to 0; a moved one turns the camera (movement × 0.1 per pixel)
//    when it began, and still is, right of the left 40 % of the screen.
//    Began, stationary and cancelled touches change nothing, so a finger
//    held still after a swipe keeps the last input.
#include <array>
#include <vector>

#include "game/core/IUpdateOptimizer.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/OrbitCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace game {

class GameManager;
class ControllerInputManager;

class CameraManager : public platform::Component, public IUpdateOptimizer {
public:
    // Input movement per pixel of a swipe.
    static constexpr float kTouchInputScale = 0.1f;
    // A swipe turns the camera only right of width ÷ 2.5 (the left 40 % is the stick's).
    static constexpr float kTouchAreaDivisor = 2.5f;
    // Layer 11 is culled beyond this distance (units); every other layer uses the far plane.
    static constexpr int kCulledLayer = 11;
    static constexpr float kCulledLayerDistance = 35.0f;

    // --- scene fields
    bool InitFromGameManager = true;
    // The point the cameras look at; the shake moves it (not owned).
    platform::Ref<platform::Transform> Target;
    // The brain on the rendering camera; its transform is the player's
    // camera-relative reference.
    platform::Ref<platform::CameraBrain> CameraBrain;
    // The orbit camera around the player.
    platform::Ref<platform::OrbitCamera> MainCamera;

    // --- taken by Init
    platform::Ref<platform::Camera> camera;
    platform::Ref<GameManager> gameManager;
    std::vector<platform::Ref<platform::Animator>> CameraAnimators;
    platform::Ref<ControllerInputManager> Controller;

    static platform::Ref<CameraManager> Instance();
    // The brain the player's camera-relative input follows: this scene's
    // CameraBrain, else the brain on the engine's main camera, else any
    // enabled brain; nullptr only when there is none at all.
    static platform::CameraBrain* FindBrain();

    void Init();
    // Every controller in CameraAnimators plays "HitCamera" at once.
    void Shake();
    // Adds `a` unless it is already listed (nullptr is ignored).
    void AddCameraAnimator(platform::Animator* a);
    // The orbit camera's heading, degrees.
    void CameraRotateTo(float X);
    void SetTarget(platform::Transform* t);
    // The brain's default blend from now on.
    void BlendModeChange(const platform::CameraBlend& Blend);

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<CameraManager>& t);

private:
    using Accessor =
        platform::SingleInstance<CameraManager, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<CameraManager> _Instance;

    // Where each finger down came down; a small fixed table, so reading
    // touches allocates nothing.
    struct FingerStart {
        int fingerId = -1;
        bool onInterface = false;
        bool inStickArea = false;
    };
    static constexpr int kTrackedFingers = 10;
    // The start of `touch`'s finger (recorded when it begins; forgotten once it ends).
    FingerStart StartOf(const platform::Touch& touch);
    void SetInputs(float horizontal, float vertical);
    void TouchInput();

    std::array<FingerStart, kTrackedFingers> fingers_{};
    int mouseX_ = -1;
    int mouseY_ = -1;
    int hitCameraState_ = 0;
    bool ticking_ = false;
};

}  // namespace game
