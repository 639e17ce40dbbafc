#pragma once
// A tag-filtered volume that turns characters toward whoever enters it:
// for each matching tag entry (walked in order, as TriggerEvents does) every
// looker is turned once, yaw only, to face the direction from this trigger
// to the entering collider, then OnTriggerEnterEvent fires. Leaving fires
// OnTriggerExitEvent per matching entry.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace game {

class LookAtTrigger : public platform::Component {
public:
    // The turn is a slerp by this × frame time (clamped to 1): whole at up to 100 frames per second.
    static constexpr float kTurnRate = 100.0f;

    std::vector<std::string> TriggerTags{"Player"};
    std::vector<platform::Ref<platform::Transform>> Looker;  // not owned
    platform::SceneEvent<> OnTriggerEnterEvent;
    platform::SceneEvent<> OnTriggerExitEvent;

    // Turns `looker` toward `t` as seen from this trigger (nothing when either is missing).
    void LookAt(platform::Transform* t, platform::Transform* looker);

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    static void Describe(platform::TypeBuilder<LookAtTrigger>& t);
};

}  // namespace game
