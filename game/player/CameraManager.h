#pragma once
// The camera root of a gameplay scene. For now it carries only what the
// player's input needs: the transform of the camera brain (the rendering
// camera), which camera-relative movement is measured against. The orbit
// camera, focus shots and shakes join it with the camera system.
//
// Single instance: the first one created claims the slot; when the slot is
// unset Instance() searches the loaded scenes.
#include "platform/core/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"

namespace game {

class CameraManager : public platform::Component {
public:
    // The rendering camera's transform (scene; not owned). Unset: no camera.
    platform::Ref<platform::Transform> CameraBrain;

    static platform::Ref<CameraManager> Instance();

    void Awake() override;

    static void Describe(platform::TypeBuilder<CameraManager>& t);

private:
    using Accessor =
        platform::SingleInstance<CameraManager, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<CameraManager> _Instance;
};

}  // namespace game
