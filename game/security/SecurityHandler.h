#pragma once
// Switches a group of security cameras off: DisableCameras() hides each
// listed camera's view object and beam object, in list order. Their
// animation and detection state are left untouched.
#include <vector>

#include "game/security/SecurityCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class SecurityHandler : public platform::Component {
public:
    std::vector<platform::Ref<SecurityCamera>> Cameras;

    void DisableCameras();

    static void Describe(platform::TypeBuilder<SecurityHandler>& t);
};

}  // namespace game
