#pragma once
// Spawns key cards: InstantiateCard() makes a copy of the SecurityCard
// template at the position and rotation of CardPos, as a root of the active
// scene. Each call makes another card.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"

namespace game {

class SecurityCardHandler : public platform::Component {
public:
    platform::Ref<platform::Transform> CardPos;
    std::shared_ptr<platform::Template> SecurityCard;

    void InstantiateCard();

    static void Describe(platform::TypeBuilder<SecurityCardHandler>& t);
};

}  // namespace game
