#pragma once
// Switches a level's environment objects on when it is created, so they can
// be authored switched off (lighter to edit) and still appear in play.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace game {

class CityActivator : public platform::Component {
public:
    std::vector<platform::Ref<platform::SceneObject>> _Env;

    void Awake() override;

    static void Describe(platform::TypeBuilder<CityActivator>& t);
};

}  // namespace game
