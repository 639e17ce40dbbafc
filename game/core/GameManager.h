#pragma once
// The root component of the gameplay scene: holds the player, sets the frame
// rate, and owns the three callback lists through which gameplay components
// are initialised once and ticked per frame and per physics step.
#include <string>

#include "platform/core/SingleInstance.h"
#include "platform/animation/Animator.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class ControllerInputManager;

class GameManager : public platform::Component {
public:
    using m_InitAll = platform::CallbackList<>;
    using TickUpdate = platform::CallbackList<>;
    using FixedTickUpdate = platform::CallbackList<>;

    m_InitAll m_InitAllBehavior;
    TickUpdate m_TickUpdate;
    FixedTickUpdate m_FixedTickUpdate;
    // Set when the root first runs; the camera chooses touch or mouse input by it.
    bool Mobile = false;
    // The player's animation controller; its object carries the input controller.
    platform::Ref<platform::Animator> Player;

    static platform::Ref<GameManager> Instance();

    void SetControlls(bool value);
    void SetPlayerPosition(platform::Transform* t);
    void TimeScale(float time);
    void SkipLevel();
    void Adds();
    void GoogleAnalytic(std::string str);

    platform::Ref<ControllerInputManager> GetController() const { return Controller; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Describe(platform::TypeBuilder<GameManager>& t);

private:
    using Accessor =
        platform::SingleInstance<GameManager, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<GameManager> _Instance;
    platform::Ref<ControllerInputManager> Controller;
};

}  // namespace game
