#pragma once
// A trigger volume that carries what enters it: a collider whose object has
// one of TriggerTags becomes a child of this transform (keeping its world
// pose) and OnTriggerEnterEvent fires; on leaving it goes back to the scene
// root (world pose kept) and OnTriggerExitEvent fires. Once per matching tag
// entry, in list order. Used for lifts and moving platforms.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class MakeChildEvent : public platform::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    platform::SceneEvent<> OnTriggerEnterEvent;
    platform::SceneEvent<> OnTriggerExitEvent;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    static void Describe(platform::TypeBuilder<MakeChildEvent>& t);
};

}  // namespace game
