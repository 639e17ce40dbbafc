/*
 * Each builder creates a scene object, places it, sets its layer, then adds one collider and fills
 * in its shape and trigger flag. The object comes back by reference, so a test can go on to parent
 * it, move it or add a body.
 */
#pragma once
// Small builders shared by the physics tests.
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace physicstest {

inline platform::SceneObject& Box(const char* name, const platform::Vector3& position, const platform::Vector3& size,
                                 int layer = 0, bool trigger = false) {
    auto& go = platform::SceneObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.SetLayer(layer);
    auto& box = go.AddComponent<platform::BoxCollider>();
    // Full edge lengths, not half extents: a size of 1 reaches 0.5 either side of the centre.
    box.size = size;
    box.isTrigger = trigger;
    return go;
}

inline platform::SceneObject& Ball(const char* name, const platform::Vector3& position, float radius,
                                  int layer = 0, bool trigger = false) {
    auto& go = platform::SceneObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.SetLayer(layer);
    auto& s = go.AddComponent<platform::SphereCollider>();
    s.radius = radius;
    s.isTrigger = trigger;
    return go;
}

}  // namespace physicstest
