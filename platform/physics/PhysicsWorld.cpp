// The physics world's life, settings, registration of colliders and bodies,
// their Bullet objects and the sync of scene transforms into Bullet. The step
// is in PhysicsStep.cpp, event delivery in PhysicsEvents.cpp, queries in
// PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/detail/PhysicsWorldParts.h"

namespace platform {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::Pose;
using detail::ToBt;
using detail::kDefaultFriction;


namespace detail {

// Which groups touch: bodies touch everything solid; kinematic bodies only
// touch dynamic bodies and triggers; triggers touch whatever moves (and each
// other when one of them moves); never-moved statics touch only dynamic bodies
// and moving triggers. Symmetric by construction.
int CollisionMaskOf(int group) {
    switch (group) {
        // Still triggers are left out, since two things that have not moved need no testing. When
        // either one first moves, SyncCollider puts it in a moving group, and the masks of those
        // groups do include the other side.
        case kGroupStatic: return kGroupDynamic | kGroupTriggerMoving;
        case kGroupMovedStatic: return kGroupDynamic | kGroupTriggerStill | kGroupTriggerMoving;
        case kGroupDynamic:
            return kGroupStatic | kGroupMovedStatic | kGroupDynamic | kGroupKinematic | kGroupTriggerStill |
                   kGroupTriggerMoving;
        case kGroupKinematic: return kGroupDynamic | kGroupTriggerStill | kGroupTriggerMoving;
        case kGroupTriggerStill: return kGroupDynamic | kGroupKinematic | kGroupMovedStatic | kGroupTriggerMoving;
        case kGroupTriggerMoving:
            return kGroupStatic | kGroupMovedStatic | kGroupDynamic | kGroupKinematic | kGroupTriggerStill |
                   kGroupTriggerMoving;
        // An unknown group touches nothing.
        default: return 0;
    }
}

}  // namespace detail

namespace {

// Nearest registered body on the collider's object or its parents.
BodyProxy* FindBody(const Collider& c) {
    // The search starts at the collider's own object, so a body there wins over one on a parent. A
    // body without a proxy is passed over, which lets the colliders of an unregistered body join
    // one further up or become static.
    for (const Transform* t = &c.GetTransform(); t; t = t->GetParent()) {
        for (const auto& comp : t->GetSceneObject().Components()) {
            if (auto* b = dynamic_cast<PhysicsBody*>(comp.get()); b && b->IsAlive() && b->Proxy()) return b->Proxy();
        }
    }
    return nullptr;
}

// World pose of the collider's shape (centre applied, scale baked into the shape).
void ShapeWorldPose(const Collider& c, Vector3& position, Quaternion& rotation) {
    const Transform& t = c.GetTransform();
    // The centre is given in the object's local space. The result is the pose of the shape, not of
    // the object, and is what lastPosition holds for colliders with a Bullet object of their own.
    position = (c.center == Vector3(0.0f)) ? t.GetPosition() : t.TransformPoint(c.center);
    rotation = t.GetRotation();
}

}  // namespace

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(Engine&) : impl_(std::make_unique<Impl>()) {
    // The filter keeps a plain pointer to this world, so the world must stay at one address.
    impl_->filter.world = this;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(btVector3(0, 0, 0));  // per body, see ApplySettings
    // Only what is awake gets new bounds each step; the sync updates the
    // bounds of whatever it moves.
    impl_->world.setForceUpdateAllAabbs(false);
    // Room for a modest scene up front, so that the first steps need not grow these lists. They
    // are reused from step to step.
    impl_->pairs.reserve(64);
    impl_->nextPairs.reserve(64);
    impl_->contacts.reserve(128);
    impl_->events.reserve(64);
    impl_->candidates.reserve(64);
    impl_->collision.contacts.reserve(16);

    const nlohmann::json& section = ProjectSettings::Current().Section("physics");
    if (section.is_object()) {
        if (auto g = section.find("gravity"); g != section.end()) {
            // The order of the tests matters: type and size before any element is read, and the
            // number check before the conversion. Finiteness is tested on the float, as that is
            // what gets stored. A refused value leaves the gravity as it was.
            const bool ok = g->is_array() && g->size() == 3 && (*g)[0].is_number() && (*g)[1].is_number() &&
                            (*g)[2].is_number() && std::isfinite((*g)[0].get<float>()) &&
                            std::isfinite((*g)[1].get<float>()) && std::isfinite((*g)[2].get<float>());
            if (ok) gravity_ = Vector3((*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>());
            else Log::Error("Physics settings: \"gravity\" must be a list of three numbers; using (0, -9.81, 0)");
        }
        if (auto q = section.find("queriesHitTriggers"); q != section.end()) {
            if (q->is_boolean()) queriesHitTriggers_ = q->get<bool>();
            else Log::Error("Physics settings: \"queriesHitTriggers\" must be true or false; using true");
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders and bodies still registered (teardown without OnDisable) let go.
    for (auto& p : colliders_) {
        // With the back pointers cleared, a later Unregister has no proxy or world to reach. The
        // Bullet objects leave the world while they still exist, since Bullet holds plain pointers
        // to them. A solid collider of a body has no object of its own.
        p->collider->world_ = nullptr;
        p->collider->proxy_ = nullptr;
        if (p->object) impl_->world.removeCollisionObject(p->object.get());
    }
    for (auto& b : bodies_) {
        b->body->world_ = nullptr;
        b->body->proxy_ = nullptr;
        if (b->inWorld) impl_->world.removeRigidBody(b->rigid.get());
    }
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    return engine.AddService(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(engine)));
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find(const Engine* engine) {
    return engine ? engine->FindService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    // An unload ends the pairs of its objects without callbacks.
    auto inScene = [&](const Collider* c) { return c->GetSceneObject().GetScene() == &scene; };
    // Erasing keeps the remaining pairs sorted, which the merge in CollectPairs depends on. Once
    // the pairs are gone, unregistering these colliders finds none and queues no exits.
    auto& pairs = impl_->pairs;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Impl::Pair& p) { return inScene(p.a) || inScene(p.b); }),
                pairs.end());
    auto& pending = impl_->pendingExits;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Impl::PendingExit& e) {
                                     // The empty references are tested first, because inScene
                                     // follows the pointer it is given. Exits whose collider no
                                     // longer exists are dropped here too.
                                     return !e.a || !e.b || inScene(e.a.Get()) || inScene(e.b.Get());
                                 }),
                  pending.end());
}

// Each layer has a row of 32 bits, and both rows are changed so that the order of the arguments
// does not matter: ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. The unsigned shift is
// needed for layer 31.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("IgnoreLayerCollision: layers must be between 0 and 31");
        return;
    }
    if (ignore) {
        ignoreLayers_[layerA] |= 1u << layerB;
        ignoreLayers_[layerB] |= 1u << layerA;
    } else {
        ignoreLayers_[layerA] &= ~(1u << layerB);
        ignoreLayers_[layerB] &= ~(1u << layerA);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers out of range count as not ignored.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (ignoreLayers_[layerA] >> layerB) & 1u;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& collider) {
    // Registering twice does nothing. Only the bookkeeping is done here; the shape and the Bullet
    // object are made by ResolveMembership at the next sync, when the body it belongs to can be
    // looked up.
    if (collider.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &collider;
    p->index = colliders_.size();
    collider.proxy_ = p.get();
    collider.world_ = this;
    // Lets CollectChanged go from a changed transform to the proxies on it. One transform can
    // carry several colliders.
    impl_->carried[&collider.GetTransform()].colliders.push_back(p.get());
    colliders_.push_back(std::move(p));
    membershipDirty_ = true;
}

namespace {

void RemoveFrom(std::vector<ColliderProxy*>& list, ColliderProxy* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

// Takes a proxy off the list of its transform; the proxy type selects the list at compile time.
// The entry goes once both lists are empty, so the map does not keep the address of a transform
// that may be destroyed and its memory used again.
template <class Proxy>
void Uncarry(std::unordered_map<const Transform*, PhysicsWorld::Impl::Carried>& carried, const Transform& t,
             Proxy* p) {
    auto it = carried.find(&t);
    if (it == carried.end()) return;
    auto& c = it->second;
    if constexpr (std::is_same_v<Proxy, BodyProxy>) c.bodies.erase(std::remove(c.bodies.begin(), c.bodies.end(), p), c.bodies.end());
    else c.colliders.erase(std::remove(c.colliders.begin(), c.colliders.end(), p), c.colliders.end());
    if (c.bodies.empty() && c.colliders.empty()) carried.erase(it);
}

}  // namespace

void PhysicsWorld::Unregister(Collider& collider) {
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    // End its pairs; the exits are delivered after the next step (or at once
    // when it is destroyed, see FlushExitsOf).
    auto& pairs = impl_->pairs;
    // This must happen before Detach, while the attached bodies and their velocities can still be
    // read.
    for (const Impl::Pair& pair : pairs) {
        if (pair.a != &collider && pair.b != &collider) continue;
        // The exit is delivered later, when a collider may already be gone, so it holds references
        // that can become empty and not plain pointers.
        Impl::PendingExit e{Ref<Collider>(pair.a), Ref<Collider>(pair.b), pair.trigger, Vector3(0.0f)};
        auto velocity = [](Collider* c) {
            PhysicsBody* b = c->AttachedPhysicsBody();
            return b ? b->GetVelocity() : Vector3(0.0f);
        };
        // The velocity of b as seen from a: 5 and 2 along one axis give 3. A collider without a
        // body counts as standing still.
        e.relativeVelocity = velocity(pair.b) - velocity(pair.a);
        impl_->pendingExits.push_back(std::move(e));
    }
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Impl::Pair& pr) { return pr.a == &collider || pr.b == &collider; }),
                pairs.end());
    // Bullet and the body's compound point at the proxy and its shape, so they have to let go
    // before the proxy is destroyed below.
    Detach(*p);
    Uncarry(impl_->carried, collider.GetTransform(), p);
    // The index is copied first, because filling the slot destroys the proxy that p points to. The
    // last proxy moves into the gap and learns its new index, which makes removal cheap but does
    // not keep the order of the list.
    const std::size_t i = p->index;
    if (i + 1 != colliders_.size()) {
        colliders_[i] = std::move(colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    collider.proxy_ = nullptr;
    collider.world_ = nullptr;
}

// Works like the registration of a collider. The rigid body is made later by EnsureRigid, and the
// dirty flag lets colliders on this object and below it find their new body.
void PhysicsWorld::Register(PhysicsBody& body) {
    if (body.proxy_) return;
    auto b = std::make_unique<BodyProxy>();
    b->body = &body;
    b->index = bodies_.size();
    body.proxy_ = b.get();
    body.world_ = this;
    impl_->carried[&body.GetTransform()].bodies.push_back(b.get());
    bodies_.push_back(std::move(b));
    membershipDirty_ = true;
}

void PhysicsWorld::Unregister(PhysicsBody& body) {
    BodyProxy* b = body.proxy_;
    if (!b) return;
    // Its colliders become static or join another body at the next sync.
    std::vector<ColliderProxy*> members = b->children;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderProxy* p : members) Detach(*p);
    // Detach leaves the body pointer set, and colliders whose shape could not be built are in
    // neither list, so all proxies are searched. A pointer left behind would dangle once the
    // body's proxy is destroyed.
    for (auto& p : colliders_)
        if (p->body == b) p->body = nullptr;
    // Has to come before the proxy is dropped, because Bullet would otherwise keep a pointer to a
    // destroyed rigid body.
    if (b->inWorld) impl_->world.removeRigidBody(b->rigid.get());
    b->inWorld = false;
    Uncarry(impl_->carried, body.GetTransform(), b);
    const std::size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    body.proxy_ = nullptr;
    body.world_ = nullptr;
    membershipDirty_ = true;
}

// ---------------------------------------------------------------- Bullet objects

void PhysicsWorld::Detach(ColliderProxy& p) {
    // Safe to call twice; a proxy that is not attached has nothing to undo.
    if (!p.attached) return;
    if (p.object) {
        impl_->world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    if (p.body) {
        RemoveFrom(p.body->triggers, &p);
        const auto before = p.body->children.size();
        RemoveFrom(p.body->children, &p);
        // The rebuild cannot wait: the compound still points at this collider's shape, which the
        // next Attach replaces. A trigger was not part of the compound, so removing one needs no
        // rebuild.
        if (p.body->children.size() != before) RebuildCompound(*p.body);
    }
    p.attached = false;
    p.childIndex = -1;
}

void PhysicsWorld::Attach(ColliderProxy& p) {
    // The caller sets p.body first. The key, scale and parent stored here are what SyncCollider
    // compares with later to decide whether the shape must be built again.
    Collider& c = *p.collider;
    p.trigger = c.isTrigger;
    c.FillShapeKey(p.key);
    p.key.trigger = p.trigger;
    p.scale = c.GetTransform().GetLossyScale();
    p.shape = detail::BuiltShape{};
    c.BuildShape(p.scale, p.body && !p.trigger, p.shape);
    p.lastParent = c.GetTransform().GetParent();
    // Set even when no shape comes out, so bad data is not tried again at each sync but when its
    // fields or scale change.
    p.attached = true;
    if (!p.shape.shape) return;  // bad data, logged by the collider
    p.shape.shape->setUserPointer(&p);
    if (p.body && !p.trigger) {
        // A solid collider of a body gets no object of its own. The body is just marked, so that
        // many colliders can join before a single rebuild, and the caller must then run
        // RebuildCompound, which also assigns childIndex.
        p.body->children.push_back(&p);
        p.body->compoundDirty = true;
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p.shape.shape.get());
    obj->setUserPointer(&p);
    obj->setUserIndex(detail::kProxyCollider);
    obj->setFriction(kDefaultFriction);
    if (p.trigger) {
        // Without contact response a trigger reports overlaps but pushes nothing.
        obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A trigger on a body counts as moving from the start, because the body can carry it at
        // any time.
        p.group = (p.body || p.moved) ? detail::kGroupTriggerMoving : detail::kGroupTriggerStill;
        if (p.body) p.body->triggers.push_back(&p);
    } else {
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.group = p.moved ? detail::kGroupMovedStatic : detail::kGroupStatic;
    }
    ShapeWorldPose(c, p.lastPosition, p.lastRotation);
    obj->setWorldTransform(Pose(p.lastPosition, p.lastRotation));
    impl_->world.addCollisionObject(obj.get(), p.group, detail::CollisionMaskOf(p.group));
    // A still solid collider rests, so a body that settles on it sleeps and
    // costs nothing until something wakes it; triggers and moved colliders
    // stay awake so their pairs are always tested.
    obj->forceActivationState(p.group == detail::kGroupStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    p.object = std::move(obj);
}

// Gives the shape's pose relative to its body. For a body at (10, 0, 0) turned 90 degrees about y,
// a shape at (10, 0, -2) gets the local position (2, 0, 0). It uses the body's last synced pose
// and not its transform, so bodies must be synced before their colliders.
void PhysicsWorld::ChildPose(const BodyProxy& b, const ColliderProxy& p, Vector3& position,
                             Quaternion& rotation) const {
    Vector3 wp;
    Quaternion wr;
    ShapeWorldPose(*p.collider, wp, wr);
    const Quaternion inv = glm::inverse(b.lastRotation);
    position = inv * (wp - b.lastPosition);
    rotation = glm::normalize(inv * wr);
}

void PhysicsWorld::EnsureRigid(BodyProxy& b) {
    if (b.rigid) return;
    const Transform& t = b.body->GetTransform();
    b.lastPosition = t.GetPosition();
    b.lastRotation = t.GetRotation();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b.empty, btVector3(0, 0, 0));
    info.m_friction = kDefaultFriction;
    info.m_startWorldTransform = Pose(b.lastPosition, b.lastRotation);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    // The index tells what kind of proxy the user pointer refers to, as colliders and bodies both
    // store one.
    b.rigid->setUserIndex(detail::kProxyBody);
    // Without this flag, adding the body to the world would replace its own gravity with the
    // world's, which is zero.
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Drag is applied in PushMotion instead.
    b.rigid->setDamping(0.0f, 0.0f);
    b.rigid->setLinearVelocity(ToBt(b.body->velocity_));
    b.rigid->setAngularVelocity(ToBt(b.body->angularVelocity_));
    // ApplySettings keeps masses at 1e-7 or more, so a negative value cannot match and the
    // settings are applied.
    b.appliedMass = -1.0f;  // force ApplySettings
}

void PhysicsWorld::RebuildCompound(BodyProxy& b) {
    EnsureRigid(b);
    // Bullet caches collision data per pair, made for the old compound and its child indices. It
    // has to go before that compound is destroyed.
    if (b.inWorld && b.rigid->getBroadphaseHandle())
        impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rigid->getBroadphaseHandle(),
                                                                          &impl_->dispatcher);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderProxy& p = *b.children[i];
        // Indices follow the order of the children and are assigned afresh: when the second of
        // three leaves, the third moves from index 2 to 1.
        p.childIndex = static_cast<int>(i);
        // For a child of a compound, lastPosition and lastRotation are relative to the body. For
        // colliders with their own object they are world values.
        ChildPose(b, p, p.lastPosition, p.lastRotation);
        compound->addChildShape(Pose(p.lastPosition, p.lastRotation), p.shape.shape.get());
    }
    // The body is switched to the new shape before the assignment below frees the old one. Without
    // children it uses the empty shape, so the shape pointer is never null.
    b.rigid->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.appliedMass = -1.0f;  // inertia follows the shape
    if (b.inWorld) {
        // A body without solid colliders touches nothing.
        b.rigid->getBroadphaseHandle()->m_collisionFilterMask =
            b.children.empty() ? 0 : detail::CollisionMaskOf(b.group);
        // The new shape has new bounds, and a sleeping body would not get them from the step.
        impl_->world.updateSingleAabb(b.rigid.get());
    }
}

// Bullet takes the group when an object is added, so changing it means removing the body and
// adding it again.
void PhysicsWorld::AddToWorld(BodyProxy& b, int group) {
    if (b.inWorld) impl_->world.removeRigidBody(b.rigid.get());
    b.group = group;
    impl_->world.addRigidBody(b.rigid.get(), group, b.children.empty() ? 0 : detail::CollisionMaskOf(group));
    b.inWorld = true;
}

void PhysicsWorld::ApplySettings(BodyProxy& b) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    // Bullet treats mass 0 as static, so zero and negative masses are raised to 1e-7, and a NaN or
    // infinite mass becomes 1.
    const float mass = std::max(std::isfinite(body.mass) ? body.mass : 1.0f, 1e-7f);
    const bool kinematic = body.kinematic;
    // A rebuild of the compound sets appliedMass to -1 and so leads here as well, to compute the
    // inertia of the new shape.
    if (mass != b.appliedMass || kinematic != b.appliedKinematic || !b.inWorld) {
        if (kinematic) {
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
            // Mass 0 marks the body static; it is kinematic instead.
            rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            // Without solid colliders the inertia stays zero, which Bullet takes as infinite:
            // torques do not turn such a body.
            if (!b.children.empty()) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(mass, inertia);
        }
        // Derives the world-space inertia from the values just set, so it must follow
        // setMassProps.
        rb.updateInertiaTensor();
        const int group = kinematic ? detail::kGroupKinematic : detail::kGroupDynamic;
        // A change of mass alone does not need the body to be added again.
        if (!b.inWorld || group != b.group || kinematic != b.appliedKinematic) {
            AddToWorld(b, group);
            // A body that has just become kinematic must not get a velocity from an old pose.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
        // A kinematic body must not fall asleep, or its moves would go unnoticed. The activate
        // call below does not undo this, because Bullet keeps DISABLE_DEACTIVATION until it is
        // changed by force; for a dynamic body it resets the sleep timer.
        rb.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb.activate(true);
        b.appliedMass = mass;
        b.appliedKinematic = kinematic;
    }
    const Vector3 g = (body.affectedByGravity && !kinematic) ? gravity_ : Vector3(0.0f);
    if (g != b.appliedGravityVector) {
        rb.setGravity(ToBt(g));
        b.appliedGravityVector = g;
    }
    const auto bits = static_cast<std::uint32_t>(body.constraints);
    if (bits != b.appliedConstraints) {
        // A frozen axis gets factor 0 and a free one 1, so FreezePositionY alone gives (1, 0, 1).
        auto free = [&](PhysicsBodyConstraints f) { return HasConstraint(body.constraints, f) ? 0.0f : 1.0f; };
        rb.setLinearFactor(btVector3(free(PhysicsBodyConstraints::FreezePositionX),
                                     free(PhysicsBodyConstraints::FreezePositionY),
                                     free(PhysicsBodyConstraints::FreezePositionZ)));
        rb.setAngularFactor(btVector3(free(PhysicsBodyConstraints::FreezeRotationX),
                                      free(PhysicsBodyConstraints::FreezeRotationY),
                                      free(PhysicsBodyConstraints::FreezeRotationZ)));
        b.appliedConstraints = bits;
    }
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::ResolveMembership() {
    membershipDirty_ = false;
    // Attaching and rebuilding place colliders relative to their body, so all bodies need a rigid
    // body and a pose first.
    for (auto& b : bodies_) EnsureRigid(*b);
    for (auto& up : colliders_) {
        ColliderProxy& p = *up;
        BodyProxy* want = FindBody(*p.collider);
        // Nothing to do while the body and the trigger flag are the same. Changed shape fields are
        // left to SyncCollider.
        if (p.attached && p.body == want && p.trigger == p.collider->isTrigger) continue;
        // Detach must still see the old body to leave its lists, and Attach must already see the
        // new one.
        Detach(p);
        p.body = want;
        Attach(p);
    }
    for (auto& b : bodies_) {
        // One rebuild for each body, after all colliders have found their place. It clears
        // appliedMass, so the settings follow straight after.
        if (b->compoundDirty) RebuildCompound(*b);
        if (!b->inWorld || b->appliedMass < 0.0f) ApplySettings(*b);
    }
}

void PhysicsWorld::SyncBody(BodyProxy& b) {
    ++syncedBodies_;
    const Transform& t = b.body->GetTransform();
    const Vector3 pos = t.GetPosition();
    const Quaternion rot = t.GetRotation();
    // An exact comparison is enough, because ReadBodyBack stores what the transform returns. A
    // pose written by the step is therefore not taken for a move.
    if (pos == b.lastPosition && rot == b.lastRotation) return;
    b.lastPosition = pos;
    b.lastRotation = rot;
    btRigidBody& rb = *b.rigid;
    rb.setWorldTransform(Pose(pos, rot));
    // A kinematic body travels (Bullet derives its velocity); a
    // dynamic one is placed.
    if (!b.appliedKinematic) {
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
    }
    // Brings the bounds up to date at once, without waiting for a step.
    if (b.inWorld) impl_->world.updateSingleAabb(&rb);
}

// Returns true when the collider has a new parent, so that the caller can settle membership once
// for all colliders instead of once for each.
bool PhysicsWorld::SyncCollider(ColliderProxy& p) {
    ++syncedColliders_;
    Collider& c = *p.collider;
    const Transform& t = c.GetTransform();
    bool reresolve = false;
    if (t.GetParent() != p.lastParent) {
        // It may belong to another body now (settled by the caller); its pose
        // is pushed here all the same, as it will not be read again until it
        // moves.
        p.lastParent = t.GetParent();
        reresolve = true;
    }
    detail::ShapeKey key;
    c.FillShapeKey(key);
    key.trigger = c.isTrigger;
    if (!(key == p.key) || t.GetLossyScale() != p.scale) {
        // Shape fields or scale changed: build it again.
        Detach(p);
        // Attached to the same body as before. A new child just marks the compound, and no
        // membership pass need follow, so the rebuild is done here.
        Attach(p);
        if (p.body && p.body->compoundDirty) RebuildCompound(*p.body);
        return reresolve;
    }
    if (p.object) {
        Vector3 pos;
        Quaternion rot;
        ShapeWorldPose(c, pos, rot);
        if (pos == p.lastPosition && rot == p.lastRotation) return reresolve;
        p.lastPosition = pos;
        p.lastRotation = rot;
        p.object->setWorldTransform(Pose(pos, rot));
        if (!p.moved && !p.body) {
            // First move of a static: from now on it pairs with still triggers.
            p.moved = true;
            const int group = p.trigger ? detail::kGroupTriggerMoving : detail::kGroupMovedStatic;
            // The group is fixed when an object is added, so it has to be removed and added again.
            // Adding also computes the bounds, which is why this branch does not update them.
            impl_->world.removeCollisionObject(p.object.get());
            p.group = group;
            impl_->world.addCollisionObject(p.object.get(), group, detail::CollisionMaskOf(group));
            p.object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            impl_->world.updateSingleAabb(p.object.get());
        }
    } else if (p.body && p.childIndex >= 0 && p.body->compound) {
        Vector3 pos;
        Quaternion rot;
        // For a solid child the pose relative to the body counts. It relies on SyncBody having
        // stored the body's new pose already.
        ChildPose(*p.body, p, pos, rot);
        if (pos == p.lastPosition && rot == p.lastRotation) return reresolve;
        p.lastPosition = pos;
        p.lastRotation = rot;
        // The last argument makes the compound recompute its own bounds, which the update of the
        // body's bounds below needs.
        p.body->compound->updateChildTransform(p.childIndex, Pose(pos, rot), true);
        if (p.body->inWorld) impl_->world.updateSingleAabb(p.body->rigid.get());
    }
    return reresolve;
}

void PhysicsWorld::CollectChanged(const TransformJournal& journal) {
    Impl& m = *impl_;
    m.syncBodies.clear();
    m.syncColliders.clear();
    // A new number for each collection makes all earlier marks out of date, so none have to be
    // cleared.
    const std::uint64_t epoch = ++m.syncEpoch;
    for (std::uint64_t at = journalPosition_; at < journal.Head(); ++at) {
        const Transform* changed = journal.At(at);
        // An entry can be empty and then has nothing to sync.
        if (!changed) continue;
        // A transform's change moves everything under it.
        m.walk.clear();
        m.walk.push_back(changed);
        while (!m.walk.empty()) {
            const Transform* t = m.walk.back();
            m.walk.pop_back();
            // The children are added before the lookup, because an object without physics can
            // still have colliders or bodies further down. The explicit stack avoids recursion in
            // deep hierarchies.
            for (const Transform* child : t->Children()) m.walk.push_back(child);
            const auto it = m.carried.find(t);
            if (it == m.carried.end()) continue;
            for (BodyProxy* b : it->second.bodies) {
                // When a parent and its child are both in the journal, the child is reached twice
                // but is listed once.
                if (b->syncMark == epoch) continue;
                b->syncMark = epoch;
                m.syncBodies.push_back(b);
            }
            for (ColliderProxy* p : it->second.colliders) {
                if (p->syncMark == epoch) continue;
                p->syncMark = epoch;
                m.syncColliders.push_back(p);
            }
        }
    }
}

void PhysicsWorld::SyncNow(bool full) {
    // Goes first, because newly registered bodies have no rigid body until membership is resolved,
    // and SyncBody needs one.
    if (membershipDirty_) ResolveMembership();
    const bool moved = full || Transform::ChangeCount() != lastSyncCount_;
    // All bits set in lastSyncCount_ marks that no sync has been done yet.
    const bool all = full || lastSyncCount_ == ~0ull;
    const std::uint64_t since = lastSyncCount_;
    TransformJournal* journal = TransformJournal::Current();
    if (moved) {
        bool reresolve = false;
        // The saved position means something just for the journal it came from, so another
        // thread's journal, or one that no longer holds the position, leads to the scan below.
        if (!all && journal && journal == journal_ && journal->Holds(journalPosition_)) {
            // What changed since the last sync, from the thread's journal:
            // the cost follows the moves, not the size of the world.
            CollectChanged(*journal);
            for (BodyProxy* b : impl_->syncBodies) SyncBody(*b);  // bodies first: children are placed relative to them
            // The result is combined with |= and not ||, which would skip SyncCollider once one
            // collider had asked for a new membership pass.
            for (ColliderProxy* p : impl_->syncColliders) reresolve |= SyncCollider(*p);
        } else {
            // Without a journal position (first sync, a full pass, a journal
            // that moved on too far): every proxy, skipping those whose
            // transform chain did not change.
            for (auto& up : bodies_)
                if (all || up->body->GetTransform().ChangedSince(since)) SyncBody(*up);
            for (auto& up : colliders_)
                if (all || up->collider->GetTransform().ChangedSince(since)) reresolve |= SyncCollider(*up);
        }
        if (reresolve) ResolveMembership();
    }
    // The count and the journal position are saved together, as both mark the same point for the
    // next sync. Without a journal, journal_ becomes null and the next sync that finds a change
    // scans the proxies.
    lastSyncCount_ = Transform::ChangeCount();
    journal_ = journal;
    if (journal) journalPosition_ = journal->Head();
}

// ---------------------------------------------------------------- body state

Vector3 PhysicsWorld::BodyPosition(const PhysicsBody& body) {
    // Syncing first brings in transform changes made since the last step and creates the rigid
    // body of a new registration. A body that is not registered answers from its transform.
    Sync();
    const BodyProxy* b = body.proxy_;
    if (!b || !b->rigid) return body.GetTransform().GetPosition();
    return FromBt(b->rigid->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const PhysicsBody& body) {
    Sync();
    const BodyProxy* b = body.proxy_;
    if (!b || !b->rigid) return body.GetTransform().GetRotation();
    // Bullet rebuilds the quaternion from a matrix, so rounding is removed here, as in
    // ReadBodyBack.
    return glm::normalize(FromBt(b->rigid->getWorldTransform().getRotation()));
}

std::uint64_t PhysicsWorld::SteppedPairCountForTests() const { return impl_->dispatcher.testedPairs; }

// Does not sync, so it reports the state as Bullet last had it. A body that is not in the world
// counts as awake, and so does one that merely wants to sleep.
bool PhysicsWorld::BodySleeping(const PhysicsBody& body) const {
    const BodyProxy* b = body.proxy_;
    return b && b->rigid && b->inWorld && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace platform
