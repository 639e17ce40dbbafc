#include "game/player/CameraManager.h"
#include "platform/core/Reflection.h"

namespace game {

platform::Ref<CameraManager> CameraManager::Instance() { return Accessor::Get(_Instance); }

void CameraManager::Awake() { Accessor::Register(_Instance, this); }

void CameraManager::Describe(platform::TypeBuilder<CameraManager>& t) {
    t.Field("CameraBrain", &CameraManager::CameraBrain);
}

}  // namespace game

using game::CameraManager;
TAVREL_REGISTER_COMPONENT(CameraManager)
