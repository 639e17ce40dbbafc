#pragma once
// The player's takedown. Inside a guard's takedown zone (a trigger tagged
// with one of TriggerTags) while crouching, the HUD's takedown button is
// offered; pressing it snaps the player behind the guard, plays the paired
// neck-break states, stops and kills the guard, and takes the controls away
// for the 5 s of the animation. The guard's death event fires 5 s later.
#include "game/story/TriggerEvents.h"
#include "platform/animation/Animator.h"
#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"

namespace game {

class CharacterHealth;
class UIManager;

class StealthKill : public TriggerEvents {
public:
    static constexpr float kControlSeconds = 5.0f;

    platform::Vector3 playerPos{0.0f, 0.0f, -1.0f};  // in the guard's frame
    platform::Ref<platform::Animator> PlayerAnim;
    platform::Ref<platform::Animator> EnemyAnim;
    platform::Ref<CharacterHealth> characterHealth;
    platform::Ref<UIManager> HUD;

    void CheckForStealthExcution(platform::Transform* Target);
    void CancelAssignEvents();
    // The click action: the takedown on the zone offered last.
    void ExecuteOffered();
    void Excute(platform::Transform* zone);

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    static void Describe(platform::TypeBuilder<StealthKill>& t);

private:
    void Offer(platform::Collider& other);
    UIManager* Hud();
    platform::Routine ControlRoutine();
    platform::Ref<platform::Transform> offered_;
    platform::Ref<platform::Button> listening_;  // the button holding the action
};

}  // namespace game
