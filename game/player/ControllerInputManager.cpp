#include "game/player/ControllerInputManager.h"

namespace game {

void ControllerInputManager::Describe(platform::TypeBuilder<ControllerInputManager>& t) {
    t.Field("CanControl", &ControllerInputManager::CanControl);
}

}  // namespace game

using game::ControllerInputManager;
TAVREL_REGISTER_COMPONENT(ControllerInputManager)
