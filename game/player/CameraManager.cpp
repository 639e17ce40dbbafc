/*
 * Drives the orbit camera from mouse or touch, and is the shared access point for camera shake and
 * blend changes. Awake publishes the instance and Init, called by the game manager or by Start,
 * collects the references that the rest works with. While the component is enabled, TickUpdate
 * runs from the game manager's tick and writes both axes through SetInputs. Touch input also
 * depends on fingers_, which remembers between ticks where each finger came down.
 */
#include "game/player/CameraManager.h"
#include "platform/core/Reflection.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/player/ControllerInputManager.h"
#include "platform/camera/CameraService.h"
#include "platform/input/Input.h"
#include "platform/ui/UiPointer.h"

namespace game {

using platform::Touch;
using platform::TouchStage;

platform::Ref<CameraManager> CameraManager::Instance() { return Accessor::Get(_Instance); }

// Tries the manager's own brain, then the one on the main camera, then the first registered.
// Callers therefore get a brain even where no CameraManager exists, and null only when there is
// none to find.
platform::CameraBrain* CameraManager::FindBrain() {
    if (auto manager = Instance()) {
        if (platform::CameraBrain* brain = manager->CameraBrain.Get()) return brain;
    }
    platform::CameraService* cameras = platform::CameraService::Current();
    if (!cameras) return nullptr;
    if (platform::Camera* main = cameras->MainCamera()) {
        if (auto* brain = main->GetSceneObject().GetComponent<platform::CameraBrain>()) return brain;
    }
    const auto& brains = cameras->Brains();
    return brains.empty() ? nullptr : brains.front();
}

void CameraManager::Awake() {
    Accessor::Register(_Instance, this);
    if (InitFromGameManager) {
        if (auto root = GameManager::Instance()) root->m_InitAllBehavior.Add(this, &CameraManager::Init);
    }
    // Resolved once here, because the axis ids are read during ticks and the state hash on every
    // shake.
    hitCameraState_ = platform::Animator::NameHash("HitCamera");
    mouseX_ = platform::Input::AxisId("Mouse X");
    mouseY_ = platform::Input::AxisId("Mouse Y");
}

void CameraManager::Start() {
    // The other half of the choice made in Awake: Init is run either from the root's event or from
    // here.
    if (!InitFromGameManager) Init();
}

void CameraManager::OnEnable() { AddUpdate(); }

void CameraManager::OnDisable() { RemoveUpdate(); }

void CameraManager::Init() {
    gameManager = GameManager::Instance();
    if (platform::OrbitCamera* orbit = MainCamera.Get()) {
        // The orbit camera may lack an animator; AddCameraAnimator ignores null.
        AddCameraAnimator(orbit->GetSceneObject().GetComponent<platform::Animator>());
        // Only this component feeds the orbit axes.
        orbit->headingAxis.SetInputSource("");
        orbit->verticalAxis.SetInputSource("");
    }
    if (platform::CameraBrain* brain = CameraBrain.Get()) {
        camera = platform::Ref<platform::Camera>(brain->GetSceneObject().GetComponent<platform::Camera>());
    }
    if (GameManager* root = gameManager.Get()) {
        Controller = root->GetController();
        // Initialised on first run, before the root's own start-up: ask its player.
        if (!Controller && root->Player)
            Controller = platform::Ref<ControllerInputManager>(
                root->Player->GetSceneObject().GetComponent<ControllerInputManager>());
    }
    if (platform::Camera* c = camera.Get()) {
        // The whole table is handed over at once, with every layer except kCulledLayer left at 0.
        std::array<float, platform::Camera::kLayerCount> distances{};
        distances[kCulledLayer] = kCulledLayerDistance;
        c->SetCullDistances(distances);
    }
}

void CameraManager::AddUpdate() {
    // Guards against a double subscription, which would run TickUpdate twice per tick. Without a
    // root the flag stays false, so the next enable tries again.
    if (ticking_) return;
    if (auto root = GameManager::Instance()) {
        root->m_TickUpdate.Add<&CameraManager::TickUpdate>(this);
        ticking_ = true;
    }
}

void CameraManager::RemoveUpdate() {
    if (!ticking_) return;
    ticking_ = false;
    // The root may already be gone when the scene is torn down.
    if (auto root = GameManager::Instance()) root->m_TickUpdate.Remove<&CameraManager::TickUpdate>(this);
}

void CameraManager::Shake() {
    // Restarts the state from time 0 on each listed animator, so a hit during a shake begins it
    // anew. References whose animator is gone are skipped.
    for (const auto& a : CameraAnimators) {
        if (platform::Animator* animator = a.Get()) animator->Play(hitCameraState_, -1, 0.0f);
    }
}

void CameraManager::AddCameraAnimator(platform::Animator* a) {
    if (!a) return;
    // CameraFocus adds its animator on every shot; without this check the list would grow each
    // time.
    const bool listed =
        std::any_of(CameraAnimators.begin(), CameraAnimators.end(), [a](const auto& r) { return r.Get() == a; });
    if (!listed) CameraAnimators.emplace_back(a);
}

// Sets the heading itself, not its input, so the new angle doesn't depend on tick input.
// MainCamera must be assigned.
void CameraManager::CameraRotateTo(float X) { MainCamera->headingAxis.value = X; }

void CameraManager::SetTarget(platform::Transform* t) { Target = platform::Ref<platform::Transform>(t); }

void CameraManager::BlendModeChange(const platform::CameraBlend& Blend) { CameraBrain->SetDefaultBlend(Blend); }

void CameraManager::SetInputs(float horizontal, float vertical) {
    platform::OrbitCamera* orbit = MainCamera.Get();
    if (!orbit) return;
    orbit->headingAxis.inputValue = horizontal;
    orbit->verticalAxis.inputValue = vertical;
}

void CameraManager::TickUpdate() {
    const ControllerInputManager* controller = Controller.Get();
    if (controller && !controller->CanControl) {
        // Zeros are written, not just skipped, because the axes would otherwise keep the last
        // input from before control was lost.
        SetInputs(0.0f, 0.0f);
        return;
    }
    const GameManager* root = gameManager.Get();
    if (!root || !root->Mobile) {
        // On non-mobile builds the mouse turns the camera only while button 2 is held; releasing
        // it zeroes both axes on the next tick.
        if (platform::Input::GetMouseButton(2)) {
            SetInputs(platform::Input::GetAxis(mouseX_), platform::Input::GetAxis(mouseY_));
        } else {
            SetInputs(0.0f, 0.0f);
        }
        return;
    }
    TouchInput();
}

// Returns where this finger's touch began, recording it on first sight. A negative fingerId marks
// a free slot. Began overwrites a slot that already has the same id, since ids can be reused for a
// new touch; a finger first seen in a later phase is judged by its current position.
CameraManager::FingerStart CameraManager::StartOf(const Touch& touch) {
    FingerStart* slot = nullptr;
    for (FingerStart& f : fingers_) {
        if (f.fingerId == touch.fingerId) {
            slot = &f;
            break;
        }
    }
    if (!slot || touch.phase == TouchStage::Began) {
        if (!slot) {
            for (FingerStart& f : fingers_) {
                if (f.fingerId < 0) {
                    slot = &f;
                    break;
                }
            }
        }
        // Where the finger first came down decides: a drag that starts on the
        // stick or a button stays theirs even once it leaves them.
        FingerStart start;
        start.fingerId = touch.fingerId;
        start.onInterface = platform::UiPointer::IsPointerOverUI(touch.position);
        // The dividing line itself belongs to the stick: x equal to width / kTouchAreaDivisor
        // counts as inside.
        start.inStickArea = !(touch.position.x > platform::Camera::ScreenSize().x / kTouchAreaDivisor);
        if (!slot) return start;  // more fingers than tracked: judged by this frame alone
        *slot = start;
    }
    // Copied before the slot is freed, so the caller can still judge the finger's last frame.
    const FingerStart start = *slot;
    if (touch.phase == TouchStage::Ended || touch.phase == TouchStage::Canceled) *slot = FingerStart{};
    return start;
}

void CameraManager::TouchInput() {
    const int count = platform::Input::touchCount();
    if (count == 0) {
        SetInputs(0.0f, 0.0f);
        return;
    }
    const float width = platform::Camera::ScreenSize().x;
    for (int i = 0; i < count; ++i) {
        const Touch touch = platform::Input::GetTouch(i);
        // Called before any finger is skipped, so that starts are recorded and slots released for
        // ignored fingers as well.
        const FingerStart start = StartOf(touch);
        if (start.onInterface || platform::UiPointer::IsPointerOverUI(touch.position)) continue;
        if (touch.phase == TouchStage::Ended) {
            // Lifting a camera finger stops the turn. Fingers are handled in order, so one later
            // in the loop that moves can still set new input this tick.
            SetInputs(0.0f, 0.0f);
        } else if (touch.phase == TouchStage::Moved && !start.inStickArea &&
                   touch.position.x > width / kTouchAreaDivisor) {
            SetInputs(touch.deltaPosition.x * kTouchInputScale, touch.deltaPosition.y * kTouchInputScale);
        }
    }
}

void CameraManager::Describe(platform::TypeBuilder<CameraManager>& t) {
    t.Field("InitFromGameManager", &CameraManager::InitFromGameManager);
    t.Field("Target", &CameraManager::Target);
    t.Field("CameraBrain", &CameraManager::CameraBrain);
    t.Field("MainCamera", &CameraManager::MainCamera);
    t.Field("CameraAnimators", &CameraManager::CameraAnimators);
    // The methods listed from here can be called by name; BlendModeChange is left to C++ callers
    // such as CameraFocus.
    t.Method("Shake", &CameraManager::Shake);
    t.Method("AddCameraAnimator", &CameraManager::AddCameraAnimator);
    t.Method("CameraRotateTo", &CameraManager::CameraRotateTo);
    t.Method("SetTarget", &CameraManager::SetTarget);
}

}  // namespace game

using game::CameraManager;
TAVREL_REGISTER_COMPONENT(CameraManager)
