/*
 * Switches off a list of cameras in one call, handling each entry within its own error boundary.
 */
#include "game/security/SecurityHandler.h"
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

void SecurityHandler::DisableCameras() {
    for (const auto& camera : Cameras) {
        // One broken entry must not leave the cameras after it running.
        platform::Engine::Contain(this, "DisableCameras", [&] {
            // The view goes off before the beam, so an entry that fails at its beam has already
            // lost its view.
            camera->CamView->SetActive(false);
            camera->lightBeam->GetSceneObject().SetActive(false);
        });
    }
}

void SecurityHandler::Describe(platform::TypeBuilder<SecurityHandler>& t) {
    t.Field("Cameras", &SecurityHandler::Cameras);
    t.Method("DisableCameras", &SecurityHandler::DisableCameras);
}

}  // namespace game

using game::SecurityHandler;
TAVREL_REGISTER_COMPONENT(SecurityHandler)
