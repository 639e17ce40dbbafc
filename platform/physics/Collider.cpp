/*
 * Ties a collider's life cycle to the physics world and answers where it is and which body it
 * belongs to. Enabling registers it; disabling or destruction unregisters it through the stored
 * world pointer, which this code only reads. Body lookup prefers the registered proxy and
 * otherwise searches the hierarchy.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

Collider::~Collider() {
    // Normally unregistered by OnDisable; this covers teardown paths that skip it.
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(Engine::Current()).Register(*this); }

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Engine::CurrentOrNull())) w->FlushExitsOf(*this);
}

PhysicsBody* Collider::AttachedPhysicsBody() const {
    // An attached proxy settles the answer, even when it is null for a static collider; the
    // hierarchy is searched only without one.
    if (proxy_ && proxy_->attached) return proxy_->body ? proxy_->body->body : nullptr;
    for (Transform* t = &GetTransform(); t; t = t->GetParent()) {
        for (const auto& c : t->GetSceneObject().Components()) {
            auto* body = dynamic_cast<PhysicsBody*>(c.get());
            // Disabled or dying bodies are passed over, so the search can continue to one further
            // up.
            if (body && body->IsAlive() && body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

Bounds Collider::GetBounds() const {
    const Transform& t = GetTransform();
    if (!IsActiveAndEnabled()) return Bounds(t.TransformPoint(center), Vector3(0.0f));
    const Bounds local = LocalBounds();
    const glm::mat4 m = t.LocalToWorld();
    Bounds out(Vector3(m * glm::vec4(local.center, 1.0f)), Vector3(0.0f));
    const Vector3 e = local.Extents();
    // The bits of i choose the signs: i = 5 gives (+x, -y, +z). All eight corners are needed
    // because rotation can make any of them extreme; a unit square face turned 45 degrees spans
    // about 1.41.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = local.center + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        out.Encapsulate(Vector3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

// Fallback for shapes without an exact answer: it clamps to the world box, so the result can lie
// off the real surface.
Vector3 Collider::ClosestPoint(const Vector3& position) const {
    const Bounds b = GetBounds();
    return glm::clamp(position, b.Min(), b.Max());
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}

}  // namespace platform

using platform::Collider;
TAVREL_REGISTER_COMPONENT(Collider)
