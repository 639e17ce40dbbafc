#pragma once
// Input facade over the current engine's InputSystem.
//
// Reading: named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y", any
// other name) and buttons ("Jump", "Roll", "Fire1", "Run", any other name)
// for the current frame; touches; mouse. Unknown names read as 0 / false.
// The name overloads compare the name against a short table; cache
// AxisId/ButtonId for per-frame code.
//
// Feeding (window front end, tests): SetAxis changes the held value at once.
// PressButton is a tap: GetButtonDown and GetButton are true in the next
// frame, GetButtonUp in the one after. HoldButton/ReleaseButton keep a button
// down across frames. Touch calls take effect at the next frame start: a
// touch shows Began for one frame, then Moved (it moved that frame) or
// Stationary, then Ended/Canceled for one frame and is gone after. "Mouse X"
// and "Mouse Y" add the mouse movement of the frame × 0.1 per pixel.
#include <string>

#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace platform {

class Input {
public:
    static int AxisId(const std::string& name);
    static int ButtonId(const std::string& name);

    static float GetAxis(const std::string& name);
    static float GetAxis(int axisId);
    // No smoothing is applied to any axis, so this equals GetAxis.
    static float GetAxisRaw(const std::string& name) { return GetAxis(name); }
    static bool GetButton(const std::string& name);
    static bool GetButton(int buttonId);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonDown(int buttonId);
    static bool GetButtonUp(const std::string& name);
    static bool GetButtonUp(int buttonId);

    static int touchCount();
    static Touch GetTouch(int index);

    static Vector2 mousePosition();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // --- feeding (needs a running engine)
    static void SetAxis(const std::string& name, float value);
    static void PressButton(const std::string& name);
    static void HoldButton(const std::string& name);
    static void ReleaseButton(const std::string& name);
    static void SetButton(const std::string& name, bool down) { down ? HoldButton(name) : ReleaseButton(name); }
    static void AddTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);
    static void SetMousePosition(Vector2 position);
    static void PressMouseButton(int button);
    static void HoldMouseButton(int button);
    static void ReleaseMouseButton(int button);
    // Clears every axis, button, touch and queued change of the current engine.
    static void ResetInputAxes();
};

}  // namespace platform
