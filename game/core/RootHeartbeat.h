#pragma once
// A developer diagnostic: shows the game root at work. It is initialised
// through the root's initialiser list (or by itself when InitFromGameManager
// is false) and ticked through the root's per-frame list, and logs both.
#include "game/core/IUpdateOptimizer.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class RootHeartbeat : public platform::Component, public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    // Scaled seconds between two tick reports; 0 = report every tick.
    float LogEverySeconds = 1.0f;

    void Init();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    long long Ticks() const { return ticks_; }
    static void Describe(platform::TypeBuilder<RootHeartbeat>& t);

private:
    bool initialised_ = false;
    long long ticks_ = 0;
    double nextReport_ = 0.0;
};

}  // namespace game
