#pragma once
// A rendering camera: the lens (vertical field of view in degrees, near and
// far planes in units), per-layer cull distances, and the view and projection
// it renders with. It looks along its transform's +Z with +Y up (see
// platform/math/Math.h). The aspect ratio is the screen's width over height,
// read from the engine's device profile (16:9 without a device) unless
// `aspectOverride` is positive.
//
// Screen points are pixels with (0, 0) at the bottom-left corner of the
// screen and y growing upwards, as touches and the mouse report them.
//
// The main camera is the first enabled Camera on an object tagged
// "MainCamera": Camera::FindMain(engine) (CameraService::MainCamera).
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    static constexpr int kLayerCount = 32;

    // --- scene fields
    float verticalFov = 60.0f;    // vertical, degrees (clamped to 1..179 when used)
    float nearPlane = 0.3f;   // units
    float farPlane = 1000.0f; // units
    float aspectOverride = 0.0f;  // width / height; 0: from the screen
    // Beyond this distance objects of the layer are culled; 0 uses the far plane.
    std::array<float, kLayerCount> cullDistances{};

    static void Describe(TypeBuilder<Camera>& t);

    // The main camera of `engine` (or of the current engine); nullptr when none.
    static Camera* FindMain(Engine& engine);
    static Camera* FindMain();

    // Width over height of the screen in use.
    float Aspect() const;
    // Pixels of the screen (from the device profile; 1920 x 1080 without one).
    static Vector2 ScreenSize();

    // World to camera space (camera looks along +Z). Scale of the transform is ignored.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space, depth mapped to -1..1 between the planes.
    glm::mat4 ProjectionMatrix() const;
    // The distance beyond which objects of `layer` are culled.
    float CullDistance(int layer) const;
    void SetCullDistances(const std::array<float, kLayerCount>& distances) { cullDistances = distances; }

    // The ray from the near plane through a screen point (pixels).
    Ray RayThroughScreenPoint(const Vector2& screenPoint) const;
    // Pixels (x, y) and the depth in units in front of the camera (z; negative
    // behind it).
    Vector3 WorldToScreen(const Vector3& world) const;
    // The inverse of WorldToScreen: a point at depth z in front of the camera.
    Vector3 ScreenToWorld(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
