/*
 * Builds view and projection matrices from a transform and lens, and uses them to convert between
 * screen pixels and world points. Aspect and the pixel conversions read the same ScreenSize, so a
 * point sent through WorldToScreen and back agrees only while the screen size stays put. Lens
 * values are made usable when read, not when stored, because scene data and CameraBrain write the
 * fields directly. While enabled the camera sits in CameraService's list, which is where FindMain
 * looks.
 */
#include "platform/camera/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/CameraService.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/os/Device.h"

namespace platform {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("verticalFov", &Camera::verticalFov)
        .Field("nearPlane", &Camera::nearPlane)
        .Field("farPlane", &Camera::farPlane)
        .Field("aspectOverride", &Camera::aspectOverride)
        .FieldWith("cullDistances", [](Camera& c, const Json& j, ReadContext& ctx) {
            if (!j.is_array() || j.size() > kLayerCount) {
                ctx.Error("expected a list of at most 32 distances");
                return;
            }
            // Distances are collected here and copied only once the whole list has passed, so an
            // error leaves the old ones intact. A short list leaves the other layers at 0: [50, 0,
            // 20] limits layers 0 and 2 and gives the rest the far plane.
            std::array<float, kLayerCount> d{};
            for (std::size_t i = 0; i < j.size(); ++i) {
                PathScope s(ctx, IndexSegment(i));
                if (!j[i].is_number() || !(j[i].get<double>() >= 0.0)) {
                    ctx.Error("expected a distance of 0 or more");
                    return;
                }
                d[i] = j[i].get<float>();
            }
            c.cullDistances = d;
        });
}
TAVREL_REGISTER_COMPONENT(Camera)

Camera* Camera::FindMain(Engine& engine) {
    CameraService* s = CameraService::Find(&engine);
    return s ? s->MainCamera() : nullptr;
}

Camera* Camera::FindMain() {
    Engine* e = Engine::CurrentOrNull();
    return e ? FindMain(*e) : nullptr;
}

Vector2 Camera::ScreenSize() {
    const Engine* engine = Engine::CurrentOrNull();
    const Device* d = engine ? engine->FindService<Device>() : nullptr;
    // Both sizes must be positive, or Aspect and the pixel conversions would divide by zero.
    if (d && d->ScreenWidth() > 0 && d->ScreenHeight() > 0)
        return Vector2(static_cast<float>(d->ScreenWidth()), static_cast<float>(d->ScreenHeight()));
    return Vector2(1920.0f, 1080.0f);
}

float Camera::Aspect() const {
    // Infinity passes the first test, so it needs the second; NaN already fails the first.
    if (aspectOverride > 0.0f && std::isfinite(aspectOverride)) return aspectOverride;
    const Vector2 s = ScreenSize();
    return s.x / s.y;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Only position and rotation enter the matrix, which is why scale has no effect on the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float fov = Clamp(std::isfinite(verticalFov) ? verticalFov : 60.0f, 1.0f, 179.0f);
    // The near plane is settled first because the far plane is checked against the result: near
    // 0.3 with far 0.1 becomes 0.3 and 0.301. A NaN near plane fails the comparison and becomes
    // 0.0001.
    const float n = nearPlane > 1e-4f ? nearPlane : 1e-4f;
    const float f = farPlane > n ? farPlane : n + 1e-3f;
    // Left-handed: camera space looks along +Z.
    return glm::perspectiveLH_NO(fov * kDeg2Rad, Aspect(), n, f);
}

float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return farPlane;
    const float d = cullDistances[static_cast<std::size_t>(layer)];
    return d > 0.0f ? d : farPlane;
}

Ray Camera::RayThroughScreenPoint(const Vector2& screenPoint) const {
    const Vector2 size = ScreenSize();
    // Maps pixels to -1..1: x = 480 on a 1920 pixel screen gives -0.5. Y needs no flip, since both
    // spaces grow upwards.
    const float ndcX = screenPoint.x / size.x * 2.0f - 1.0f;
    const float ndcY = screenPoint.y / size.y * 2.0f - 1.0f;
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // The same screen point is taken back to the world at both depth limits, -1 on the near plane
    // and 1 on the far plane. The inverse yields homogeneous points, so each must be divided by
    // its w before the two are subtracted.
    glm::vec4 nearPoint = inv * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray r;
    r.origin = Vector3(nearPoint);
    r.direction = Normalized(Vector3(farPoint) - Vector3(nearPoint));
    return r;
}

Vector3 Camera::WorldToScreen(const Vector3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const Vector2 size = ScreenSize();
    // A point level with the camera has w near 0 and no finite screen position, so the screen
    // centre stands in. Behind the camera w is negative and x and y come out mirrored; callers
    // must check z before using them.
    if (std::abs(clip.w) < 1e-12f) return Vector3(size * 0.5f, view.z);
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    return Vector3((ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, view.z);
}

Vector3 Camera::ScreenToWorld(const Vector3& screen) const {
    const Ray r = RayThroughScreenPoint(Vector2(screen));
    // The ray's direction has a component along the view axis; step to depth z.
    const Vector3 forward = GetTransform().Forward();
    const float along = glm::dot(r.direction, forward);
    const Vector3 camPos = GetTransform().GetPosition();
    // Depth runs along the view axis, not along the ray, and the ray already starts at the near
    // plane. For z = 10, an origin depth of 0.3 and along = 0.97, the step is 9.7 / 0.97 = 10
    // units.
    const float originDepth = glm::dot(r.origin - camPos, forward);
    if (along <= 1e-6f) return r.origin;
    return r.origin + r.direction * ((screen.z - originDepth) / along);
}

void Camera::OnEnable() { CameraService::Of(Engine::Current()).Register(*this); }

// The service may already be gone during teardown, so it is looked up without throwing, unlike in
// OnEnable.
void Camera::OnDisable() {
    if (CameraService* s = CameraService::Current()) s->Unregister(*this);
}

}  // namespace platform
