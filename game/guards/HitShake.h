#pragma once
// Where a landed hit asks for its camera shake: the scene's CameraShake, or
// a handler set here instead (tests observe the request through one). One
// handler at a time.
namespace game {

class HitShake {
public:
    using Handler = void (*)(void* context, float amount, float seconds);
    static void SetHandler(Handler handler, void* context);
    // Removes the handler only if it is still `context`'s.
    static void ClearHandler(void* context);
    static void StartShake(float amount, float seconds);
};

}  // namespace game
