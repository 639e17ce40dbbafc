#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/detail/PhysicsProxies.h"

namespace platform {

namespace detail {

// Which groups touch: bodies touch everything solid; kinematic bodies only
// touch dynamic bodies and triggers; triggers touch whatever moves (and each
// other when one of them moves); never-moved statics touch only dynamic bodies
// and moving triggers. Symmetric by construction.
int CollisionMaskOf(int group) {
    switch (group) {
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
        default: return 0;
    }
}

}  // namespace detail

namespace {

using detail::BodyProxy;
using detail::ColliderProxy;

// Manifold points farther apart than this do not count as touching (units).
constexpr float kContactSlop = 0.01f;
constexpr float kDefaultFriction = 0.6f;

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Nearest registered body on the collider's object or its parents.
BodyProxy* FindBody(const Collider& c) {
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
    position = (c.center == Vector3(0.0f)) ? t.GetPosition() : t.TransformPoint(c.center);
    rotation = t.GetRotation();
}

BodyProxy* BodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == detail::kProxyBody) return static_cast<BodyProxy*>(o->getUserPointer());
    if (o->getUserIndex() == detail::kProxyCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->body;
    return nullptr;
}

int LayerOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == detail::kProxyBody)
        return static_cast<BodyProxy*>(o->getUserPointer())->body->GetSceneObject().GetLayer();
    if (o->getUserIndex() == detail::kProxyCollider)
        return static_cast<ColliderProxy*>(o->getUserPointer())->collider->GetSceneObject().GetLayer();
    return -1;
}

// The collider behind a collision object; `index` is the compound child index for bodies.
Collider* ColliderAt(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == detail::kProxyCollider) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == detail::kProxyBody) {
        const auto& children = static_cast<BodyProxy*>(o->getUserPointer())->children;
        if (index >= 0 && static_cast<std::size_t>(index) < children.size())
            return children[static_cast<std::size_t>(index)]->collider;
        if (children.size() == 1) return children[0]->collider;
    }
    return nullptr;
}

bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == detail::kProxyCollider && static_cast<ColliderProxy*>(o->getUserPointer())->trigger;
}

struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool Accepts(const Collider* c) const {
        if (!c || !c->Proxy()) return false;
        if (!hitTriggers && c->Proxy()->trigger) return false;
        return mask.Contains(c->GetSceneObject().GetLayer());
    }
    // Broadphase pre-filter: single colliders decided here, bodies per child.
    bool MayAccept(const btCollisionObject* o) const {
        if (o->getUserIndex() == detail::kProxyCollider)
            return Accepts(static_cast<ColliderProxy*>(o->getUserPointer())->collider);
        return o->getUserIndex() == detail::kProxyBody;
    }
};

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;
    explicit ClosestRay(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRays final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RayHit>* out;
    btVector3 from, to;
    float length;
    AllRays(const QueryFilter& f, std::vector<RayHit>* o, const btVector3& a, const btVector3& b, float len)
        : filter(f), out(o), from(a), to(b), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const float distance = r.m_hitFraction * length;
        // One hit per collider (a mesh reports each face it crosses): the nearest.
        auto it = std::find_if(out->begin(), out->end(), [&](const RayHit& h) { return h.collider == c; });
        if (it != out->end() && it->distance <= distance) return m_closestHitFraction;
        RayHit hit;
        hit.collider = c;
        hit.distance = distance;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = glm::normalize(FromBt(n));
        hit.rigidbody = c->AttachedPhysicsBody();
        hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &c->GetTransform();
        if (it != out->end()) *it = hit;
        else out->push_back(hit);
        return m_closestHitFraction;
    }
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;
    explicit ClosestSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderAt(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapContacts final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* candidate = nullptr;
    std::vector<Collider*>* out = nullptr;
    std::size_t found = 0;
    bool firstOnly = false;
    bool Record(Collider* c) {
        if (!filter.Accepts(c)) return false;
        if (out) {
            if (std::find(out->begin(), out->end(), c) != out->end()) return false;
            out->push_back(c);
        }
        ++found;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (firstOnly && found > 0) return 0;
        const bool candidateIsFirst = w0->getCollisionObject() == candidate;
        Record(ColliderAt(candidate, candidateIsFirst ? index0 : index1));
        (void)w1;
        return 0;
    }
};

struct CandidateCollector final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out;
    explicit CandidateCollector(std::vector<btCollisionObject*>* o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------- internals

struct PhysicsWorld::Impl {
    // Pairs are keyed by the two colliders' instance ids, lower first.
    struct Contact {
        Collider* a;
        Collider* b;
        std::int64_t ida, idb;
        bool trigger;
        Vector3 point, normal;  // normal from b towards a
        float separation;
    };
    struct Pair {
        Collider* a;
        Collider* b;
        std::int64_t ida, idb;
        bool trigger;
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        std::size_t contactsBegin = 0, contactsEnd = 0;
    };
    struct PendingExit {
        Ref<Collider> a, b;
        bool trigger;
        Vector3 relativeVelocity;  // b's minus a's
    };
    struct Filter final : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (a->getUserIndex() == detail::kProxyQuery || b->getUserIndex() == detail::kProxyQuery) return true;
            const BodyProxy* ba = BodyOfObject(a);
            if (ba && ba == BodyOfObject(b)) return false;
            const int la = LayerOfObject(a), lb = LayerOfObject(b);
            if (la >= 0 && lb >= 0 && world->GetIgnoreLayerCollision(la, lb)) return false;
            return true;
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    std::vector<Contact> contacts;
    std::vector<Pair> pairs, nextPairs;
    std::vector<Event> events;
    std::vector<PendingExit> pendingExits, deliveringExits;
    std::vector<btCollisionObject*> candidates;
    Collision collision;

    static bool Less(std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    }
};

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(Engine&) : impl_(std::make_unique<Impl>()) {
    impl_->filter.world = this;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(btVector3(0, 0, 0));  // per body, see ApplySettings
    impl_->pairs.reserve(64);
    impl_->nextPairs.reserve(64);
    impl_->contacts.reserve(128);
    impl_->events.reserve(64);
    impl_->candidates.reserve(64);
    impl_->collision.contacts.reserve(16);

    const nlohmann::json& section = ProjectSettings::Current().Section("physics");
    if (section.is_object()) {
        if (auto g = section.find("gravity"); g != section.end()) {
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
    auto& pairs = impl_->pairs;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Impl::Pair& p) { return inScene(p.a) || inScene(p.b); }),
                pairs.end());
    auto& pending = impl_->pendingExits;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Impl::PendingExit& e) {
                                     return !e.a || !e.b || inScene(e.a.Get()) || inScene(e.b.Get());
                                 }),
                  pending.end());
}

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
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (ignoreLayers_[layerA] >> layerB) & 1u;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& collider) {
    if (collider.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &collider;
    p->index = colliders_.size();
    collider.proxy_ = p.get();
    collider.world_ = this;
    colliders_.push_back(std::move(p));
    membershipDirty_ = true;
}

namespace {

void RemoveFrom(std::vector<ColliderProxy*>& list, ColliderProxy* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

}  // namespace

void PhysicsWorld::Unregister(Collider& collider) {
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    // End its pairs; the exits are delivered after the next step (or at once
    // when it is destroyed, see FlushExitsOf).
    auto& pairs = impl_->pairs;
    for (const Impl::Pair& pair : pairs) {
        if (pair.a != &collider && pair.b != &collider) continue;
        Impl::PendingExit e{Ref<Collider>(pair.a), Ref<Collider>(pair.b), pair.trigger, Vector3(0.0f)};
        auto velocity = [](Collider* c) {
            PhysicsBody* b = c->AttachedPhysicsBody();
            return b ? b->GetVelocity() : Vector3(0.0f);
        };
        e.relativeVelocity = velocity(pair.b) - velocity(pair.a);
        impl_->pendingExits.push_back(std::move(e));
    }
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Impl::Pair& pr) { return pr.a == &collider || pr.b == &collider; }),
                pairs.end());
    Detach(*p);
    const std::size_t i = p->index;
    if (i + 1 != colliders_.size()) {
        colliders_[i] = std::move(colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    collider.proxy_ = nullptr;
    collider.world_ = nullptr;
}

void PhysicsWorld::Register(PhysicsBody& body) {
    if (body.proxy_) return;
    auto b = std::make_unique<BodyProxy>();
    b->body = &body;
    b->index = bodies_.size();
    body.proxy_ = b.get();
    body.world_ = this;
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
    for (auto& p : colliders_)
        if (p->body == b) p->body = nullptr;
    if (b->inWorld) impl_->world.removeRigidBody(b->rigid.get());
    b->inWorld = false;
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
    if (!p.attached) return;
    if (p.object) {
        impl_->world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    if (p.body) {
        RemoveFrom(p.body->triggers, &p);
        const auto before = p.body->children.size();
        RemoveFrom(p.body->children, &p);
        if (p.body->children.size() != before) RebuildCompound(*p.body);
    }
    p.attached = false;
    p.childIndex = -1;
}

void PhysicsWorld::Attach(ColliderProxy& p) {
    Collider& c = *p.collider;
    p.trigger = c.isTrigger;
    c.FillShapeKey(p.key);
    p.key.trigger = p.trigger;
    p.scale = c.GetTransform().GetLossyScale();
    p.shape = detail::BuiltShape{};
    c.BuildShape(p.scale, p.body && !p.trigger, p.shape);
    p.lastParent = c.GetTransform().GetParent();
    p.attached = true;
    if (!p.shape.shape) return;  // bad data, logged by the collider
    p.shape.shape->setUserPointer(&p);
    if (p.body && !p.trigger) {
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
        obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        p.group = (p.body || p.moved) ? detail::kGroupTriggerMoving : detail::kGroupTriggerStill;
        if (p.body) p.body->triggers.push_back(&p);
    } else {
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.group = p.moved ? detail::kGroupMovedStatic : detail::kGroupStatic;
    }
    ShapeWorldPose(c, p.lastPosition, p.lastRotation);
    obj->setWorldTransform(Pose(p.lastPosition, p.lastRotation));
    impl_->world.addCollisionObject(obj.get(), p.group, detail::CollisionMaskOf(p.group));
    obj->forceActivationState(DISABLE_DEACTIVATION);
    p.object = std::move(obj);
}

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
    b.rigid->setUserIndex(detail::kProxyBody);
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rigid->setDamping(0.0f, 0.0f);
    b.rigid->setLinearVelocity(ToBt(b.body->velocity_));
    b.rigid->setAngularVelocity(ToBt(b.body->angularVelocity_));
    b.appliedMass = -1.0f;  // force ApplySettings
}

void PhysicsWorld::RebuildCompound(BodyProxy& b) {
    EnsureRigid(b);
    if (b.inWorld && b.rigid->getBroadphaseHandle())
        impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rigid->getBroadphaseHandle(),
                                                                          &impl_->dispatcher);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderProxy& p = *b.children[i];
        p.childIndex = static_cast<int>(i);
        ChildPose(b, p, p.lastPosition, p.lastRotation);
        compound->addChildShape(Pose(p.lastPosition, p.lastRotation), p.shape.shape.get());
    }
    b.rigid->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.appliedMass = -1.0f;  // inertia follows the shape
    if (b.inWorld) {
        // A body without solid colliders touches nothing.
        b.rigid->getBroadphaseHandle()->m_collisionFilterMask =
            b.children.empty() ? 0 : detail::CollisionMaskOf(b.group);
        impl_->world.updateSingleAabb(b.rigid.get());
    }
}

void PhysicsWorld::AddToWorld(BodyProxy& b, int group) {
    if (b.inWorld) impl_->world.removeRigidBody(b.rigid.get());
    b.group = group;
    impl_->world.addRigidBody(b.rigid.get(), group, b.children.empty() ? 0 : detail::CollisionMaskOf(group));
    b.inWorld = true;
}

void PhysicsWorld::ApplySettings(BodyProxy& b) {
    PhysicsBody& body = *b.body;
    btRigidBody& rb = *b.rigid;
    const float mass = std::max(std::isfinite(body.mass) ? body.mass : 1.0f, 1e-7f);
    const bool kinematic = body.isKinematic;
    if (mass != b.appliedMass || kinematic != b.appliedKinematic || !b.inWorld) {
        if (kinematic) {
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
            // Mass 0 marks the body static; it is kinematic instead.
            rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            if (!b.children.empty()) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(mass, inertia);
        }
        rb.updateInertiaTensor();
        const int group = kinematic ? detail::kGroupKinematic : detail::kGroupDynamic;
        if (!b.inWorld || group != b.group || kinematic != b.appliedKinematic) {
            AddToWorld(b, group);
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
        rb.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb.activate(true);
        b.appliedMass = mass;
        b.appliedKinematic = kinematic;
    }
    const Vector3 g = (body.useGravity && !kinematic) ? gravity_ : Vector3(0.0f);
    if (g != b.appliedGravityVector) {
        rb.setGravity(ToBt(g));
        b.appliedGravityVector = g;
    }
    const auto bits = static_cast<std::uint32_t>(body.constraints);
    if (bits != b.appliedConstraints) {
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
    for (auto& b : bodies_) EnsureRigid(*b);
    for (auto& up : colliders_) {
        ColliderProxy& p = *up;
        BodyProxy* want = FindBody(*p.collider);
        if (p.attached && p.body == want && p.trigger == p.collider->isTrigger) continue;
        Detach(p);
        p.body = want;
        Attach(p);
    }
    for (auto& b : bodies_) {
        if (b->compoundDirty) RebuildCompound(*b);
        if (!b->inWorld || b->appliedMass < 0.0f) ApplySettings(*b);
    }
}

void PhysicsWorld::SyncNow(bool full) {
    if (membershipDirty_) ResolveMembership();
    const bool moved = full || Transform::ChangeCount() != lastSyncCount_;
    // Without a full pass only what changed since the last sync is read:
    // everything else still matches what Bullet holds.
    const bool all = full || lastSyncCount_ == ~0ull;
    const std::uint64_t since = lastSyncCount_;
    if (moved) {
        // Bodies first: their children are placed relative to them.
        for (auto& up : bodies_) {
            BodyProxy& b = *up;
            const Transform& t = b.body->GetTransform();
            if (!all && !t.ChangedSince(since)) continue;
            ++syncedBodies_;
            const Vector3 pos = t.GetPosition();
            const Quaternion rot = t.GetRotation();
            if (pos == b.lastPosition && rot == b.lastRotation) continue;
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
            if (b.inWorld) impl_->world.updateSingleAabb(&rb);
        }
        bool reresolve = false;
        for (auto& up : colliders_) {
            ColliderProxy& p = *up;
            Collider& c = *p.collider;
            const Transform& t = c.GetTransform();
            if (!all && !t.ChangedSince(since)) continue;
            ++syncedColliders_;
            if (t.GetParent() != p.lastParent) {
                // It may belong to another body now (settled below); its pose
                // is pushed here all the same, as it will not be read again
                // until it moves.
                p.lastParent = t.GetParent();
                reresolve = true;
            }
            detail::ShapeKey key;
            c.FillShapeKey(key);
            key.trigger = c.isTrigger;
            if (!(key == p.key) || t.GetLossyScale() != p.scale) {
                // Shape fields or scale changed: build it again.
                Detach(p);
                Attach(p);
                if (p.body) {
                    if (p.body->compoundDirty) RebuildCompound(*p.body);
                }
                continue;
            }
            if (p.object) {
                Vector3 pos;
                Quaternion rot;
                ShapeWorldPose(c, pos, rot);
                if (pos == p.lastPosition && rot == p.lastRotation) continue;
                p.lastPosition = pos;
                p.lastRotation = rot;
                p.object->setWorldTransform(Pose(pos, rot));
                if (!p.moved && !p.body) {
                    // First move of a static: from now on it pairs with still triggers.
                    p.moved = true;
                    const int group = p.trigger ? detail::kGroupTriggerMoving : detail::kGroupMovedStatic;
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
                ChildPose(*p.body, p, pos, rot);
                if (pos == p.lastPosition && rot == p.lastRotation) continue;
                p.lastPosition = pos;
                p.lastRotation = rot;
                p.body->compound->updateChildTransform(p.childIndex, Pose(pos, rot), true);
                if (p.body->inWorld) impl_->world.updateSingleAabb(p.body->rigid.get());
            }
        }
        if (reresolve) ResolveMembership();
    }
    lastSyncCount_ = Transform::ChangeCount();
}

// ---------------------------------------------------------------- step

void PhysicsWorld::OnPhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    for (auto& b : bodies_) {
        EnsureRigid(*b);
        ApplySettings(*b);
    }
    SyncAll();

    for (auto& up : bodies_) {
        BodyProxy& b = *up;
        PhysicsBody& body = *b.body;
        btRigidBody& rb = *b.rigid;
        if (body.teleportPosition_ || body.teleportRotation_ ||
            (!b.appliedKinematic && (body.movePosition_ || body.moveRotation_))) {
            const Vector3 pos = body.teleportPosition_   ? *body.teleportPosition_
                                : body.movePosition_ && !b.appliedKinematic ? *body.movePosition_
                                                                             : b.lastPosition;
            const Quaternion rot = body.teleportRotation_   ? *body.teleportRotation_
                                   : body.moveRotation_ && !b.appliedKinematic ? *body.moveRotation_
                                                                                : b.lastRotation;
            rb.setWorldTransform(Pose(pos, rot));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            body.teleportPosition_.reset();
            body.teleportRotation_.reset();
            if (!b.appliedKinematic) {
                body.movePosition_.reset();
                body.moveRotation_.reset();
            }
            rb.activate(true);
        }
        if (b.appliedKinematic) {
            if (body.movePosition_ || body.moveRotation_) {
                const btTransform current = rb.getWorldTransform();
                const Vector3 pos = body.movePosition_ ? *body.movePosition_ : FromBt(current.getOrigin());
                const Quaternion rot = body.moveRotation_ ? *body.moveRotation_ : FromBt(current.getRotation());
                rb.setWorldTransform(Pose(pos, rot));  // Bullet derives the travel velocity
            }
            b.preStepVelocity = body.velocity_;
            continue;
        }
        // Frozen axes do not move, whatever was set.
        const btVector3 lf = rb.getLinearFactor();
        const btVector3 af = rb.getAngularFactor();
        const float linearDamping = 1.0f / (1.0f + dt * std::max(body.drag, 0.0f));
        const float angularDamping = 1.0f / (1.0f + dt * std::max(body.angularDrag, 0.0f));
        const btVector3 v = ToBt(body.velocity_) * lf;
        const btVector3 w = ToBt(body.angularVelocity_) * af;
        b.preStepVelocity = FromBt(v);
        rb.setLinearVelocity(v * linearDamping);
        rb.setAngularVelocity(w * angularDamping);
        const float mass = b.appliedMass;
        const Vector3 impulse = body.impulse_ + body.velocityChange_ * mass;
        const Vector3 force = body.force_ + body.acceleration_ * mass;
        if (impulse != Vector3(0.0f)) rb.applyCentralImpulse(ToBt(impulse));
        if (force != Vector3(0.0f)) rb.applyCentralForce(ToBt(force));
        if (body.angularImpulse_ != Vector3(0.0f)) rb.applyTorqueImpulse(ToBt(body.angularImpulse_));
        if (body.angularVelocityChange_ != Vector3(0.0f))
            rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(body.angularVelocityChange_) * af);
        if (body.torque_ != Vector3(0.0f)) rb.applyTorque(ToBt(body.torque_));
        if (body.angularAcceleration_ != Vector3(0.0f))
            rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(body.angularAcceleration_) * af * dt);
        body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = Vector3(0.0f);
        body.torque_ = body.angularAcceleration_ = body.angularImpulse_ = body.angularVelocityChange_ = Vector3(0.0f);
        if (body.sleepRequested_) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(ISLAND_SLEEPING);
            body.sleepRequested_ = false;
        } else if (body.wakeRequested_) {
            rb.activate(true);
        }
        body.wakeRequested_ = false;
    }

    // One step of exactly dt: no sub-steps, no interpolation.
    impl_->world.stepSimulation(dt, 0, dt);

    for (auto& up : bodies_) {
        BodyProxy& b = *up;
        PhysicsBody& body = *b.body;
        btRigidBody& rb = *b.rigid;
        const btTransform& wt = rb.getWorldTransform();
        const Vector3 pos = FromBt(wt.getOrigin());
        const Quaternion rot = glm::normalize(FromBt(wt.getRotation()));
        if (b.appliedKinematic) {
            if (body.movePosition_ || body.moveRotation_) {
                body.GetTransform().SetPositionAndRotation(pos, rot);
                body.movePosition_.reset();
                body.moveRotation_.reset();
            }
        } else {
            if (pos != b.lastPosition || rot != b.lastRotation) body.GetTransform().SetPositionAndRotation(pos, rot);
            body.velocity_ = FromBt(rb.getLinearVelocity() * rb.getLinearFactor());
            body.angularVelocity_ = FromBt(rb.getAngularVelocity() * rb.getAngularFactor());
        }
        // Read back what the transform holds, so the next sync sees no move.
        b.lastPosition = body.GetTransform().GetPosition();
        b.lastRotation = body.GetTransform().GetRotation();
    }
    // lastSyncCount_ stays behind: triggers and children riding on the
    // bodies follow at the next sync.

    CollectPairs();
    DeliverEvents();
}

void PhysicsWorld::CollectPairs() {
    Impl& m = *impl_;
    m.contacts.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        const bool trigger = IsTriggerObject(oa) || IsTriggerObject(ob);
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            Collider* ca = ColliderAt(oa, pt.m_index0);
            Collider* cb = ColliderAt(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            Impl::Contact c{ca,
                            cb,
                            ca->GetInstanceID(),
                            cb->GetInstanceID(),
                            trigger,
                            (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f,
                            FromBt(pt.m_normalWorldOnB),
                            pt.getDistance()};
            if (c.ida > c.idb) {
                std::swap(c.a, c.b);
                std::swap(c.ida, c.idb);
                c.normal = -c.normal;
            }
            m.contacts.push_back(c);
        }
    }
    std::sort(m.contacts.begin(), m.contacts.end(), [](const Impl::Contact& x, const Impl::Contact& y) {
        return Impl::Less(x.ida, x.idb, y.ida, y.idb);
    });

    // Compare with the previous step's pairs (both sorted by key).
    m.nextPairs.clear();
    m.events.clear();
    std::size_t i = 0, k = 0;
    const std::size_t nc = m.contacts.size(), np = m.pairs.size();
    while (i < nc || k < np) {
        std::size_t end = i;
        if (i < nc)
            while (end < nc && m.contacts[end].ida == m.contacts[i].ida && m.contacts[end].idb == m.contacts[i].idb)
                ++end;
        const bool haveRun = i < nc;
        const bool havePair = k < np;
        const bool runFirst =
            haveRun && (!havePair || Impl::Less(m.contacts[i].ida, m.contacts[i].idb, m.pairs[k].ida, m.pairs[k].idb));
        const bool pairFirst =
            havePair && (!haveRun || Impl::Less(m.pairs[k].ida, m.pairs[k].idb, m.contacts[i].ida, m.contacts[i].idb));
        if (runFirst) {
            const Impl::Contact& c = m.contacts[i];
            m.nextPairs.push_back({c.a, c.b, c.ida, c.idb, c.trigger});
            m.events.push_back({c.trigger ? Impl::EventKind::TriggerEnter : Impl::EventKind::CollisionEnter, c.a, c.b,
                                i, end});
            i = end;
        } else if (pairFirst) {
            const Impl::Pair& p = m.pairs[k];
            m.events.push_back(
                {p.trigger ? Impl::EventKind::TriggerExit : Impl::EventKind::CollisionExit, p.a, p.b, 0, 0});
            ++k;
        } else {
            const Impl::Contact& c = m.contacts[i];
            m.nextPairs.push_back({c.a, c.b, c.ida, c.idb, c.trigger});
            if (c.trigger) m.events.push_back({Impl::EventKind::TriggerStay, c.a, c.b, i, end});
            i = end;
            ++k;
        }
    }
    m.pairs.swap(m.nextPairs);
}

// ---------------------------------------------------------------- delivery

namespace {

enum class Call { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

void CallOn(SceneObject& go, Call call, Collider& self, Collider& other, const Collision* collision) {
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return;
    const std::uint32_t bit =
        (call == Call::CollisionEnter || call == Call::CollisionExit) ? detail::kCbCollisions : detail::kCbTriggers;
    // Index loop: callbacks may add components.
    const auto& comps = go.Components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsAlive() || !(c->CallbackMask() & bit)) continue;
        if (!self.IsAlive() || !other.IsAlive() || !go.ActiveInHierarchy()) return;
        switch (call) {
            case Call::TriggerEnter: Engine::Contain(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
            case Call::TriggerStay: Engine::Contain(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
            case Call::TriggerExit: Engine::Contain(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
            case Call::CollisionEnter:
                Engine::Contain(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*collision); });
                break;
            case Call::CollisionExit:
                Engine::Contain(c, "OnCollisionExit", [&] { c->OnCollisionExit(*collision); });
                break;
        }
    }
}

// To the collider's object and, when different, its body's object.
void CallSide(Call call, Collider& self, Collider& other, const Collision* collision) {
    if (!self.IsAlive() || !other.IsAlive()) return;
    SceneObject& own = self.GetSceneObject();
    PhysicsBody* body = self.AttachedPhysicsBody();
    CallOn(own, call, self, other, collision);
    if (body && body->IsAlive() && &body->GetSceneObject() != &own && self.IsAlive() && other.IsAlive())
        CallOn(body->GetSceneObject(), call, self, other, collision);
}

void FillCollision(Collision& col, Collider& other, const Vector3& relativeVelocity) {
    col.collider = &other;
    col.rigidbody = other.AttachedPhysicsBody();
    col.transform = &other.GetTransform();
    col.sceneObject = &other.GetSceneObject();
    col.relativeVelocity = relativeVelocity;
    col.contacts.clear();
}

}  // namespace

Vector3 PhysicsWorld::SideVelocity(Collider& c, bool beforeStep) const {
    PhysicsBody* body = c.AttachedPhysicsBody();
    if (!body || !body->proxy_) return Vector3(0.0f);
    const BodyProxy& b = *body->proxy_;
    if (b.appliedKinematic && b.rigid) return FromBt(b.rigid->getLinearVelocity());
    return beforeStep ? b.preStepVelocity : body->velocity_;
}

void PhysicsWorld::DeliverExit(Collider& a, Collider& b, bool trigger, const Vector3& relativeVelocity) {
    if (trigger) {
        CallSide(Call::TriggerExit, a, b, nullptr);
        CallSide(Call::TriggerExit, b, a, nullptr);
        return;
    }
    Collision col;
    FillCollision(col, b, relativeVelocity);
    CallSide(Call::CollisionExit, a, b, &col);
    FillCollision(col, a, -relativeVelocity);
    CallSide(Call::CollisionExit, b, a, &col);
}

void PhysicsWorld::DeliverEvents() {
    Impl& m = *impl_;
    // Pairs ended by disabling come first, then this step's changes.
    m.deliveringExits.clear();
    m.deliveringExits.swap(m.pendingExits);
    for (auto& e : m.deliveringExits) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (a && b) DeliverExit(*a, *b, e.trigger, e.relativeVelocity);
    }
    m.deliveringExits.clear();
    for (std::size_t n = 0; n < m.events.size(); ++n) {
        const Impl::Event ev = m.events[n];
        Collider& a = *ev.a;
        Collider& b = *ev.b;
        if (!a.IsAlive() || !b.IsAlive()) continue;
        switch (ev.kind) {
            case Impl::EventKind::TriggerEnter:
                CallSide(Call::TriggerEnter, a, b, nullptr);
                CallSide(Call::TriggerEnter, b, a, nullptr);
                break;
            case Impl::EventKind::TriggerStay:
                CallSide(Call::TriggerStay, a, b, nullptr);
                CallSide(Call::TriggerStay, b, a, nullptr);
                break;
            case Impl::EventKind::TriggerExit: DeliverExit(a, b, true, Vector3(0.0f)); break;
            case Impl::EventKind::CollisionExit:
                DeliverExit(a, b, false, SideVelocity(b, false) - SideVelocity(a, false));
                break;
            case Impl::EventKind::CollisionEnter: {
                const Vector3 rel = SideVelocity(b, true) - SideVelocity(a, true);
                Collision& col = m.collision;
                FillCollision(col, b, rel);
                for (std::size_t i = ev.contactsBegin; i < ev.contactsEnd; ++i) {
                    const Impl::Contact& c = m.contacts[i];
                    col.contacts.push_back({c.point, c.normal, c.separation, &a, &b});
                }
                CallSide(Call::CollisionEnter, a, b, &col);
                FillCollision(col, a, -rel);
                for (std::size_t i = ev.contactsBegin; i < ev.contactsEnd; ++i) {
                    const Impl::Contact& c = m.contacts[i];
                    col.contacts.push_back({c.point, -c.normal, c.separation, &b, &a});
                }
                CallSide(Call::CollisionEnter, b, a, &col);
                break;
            }
        }
    }
}

void PhysicsWorld::FlushExitsOf(Collider& collider) {
    auto& pending = impl_->pendingExits;
    std::vector<Impl::PendingExit> mine;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->a.Get() == &collider || it->b.Get() == &collider) {
            mine.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : mine) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (a && b) DeliverExit(*a, *b, e.trigger, e.relativeVelocity);
    }
}

// ---------------------------------------------------------------- body state

Vector3 PhysicsWorld::BodyPosition(const PhysicsBody& body) {
    Sync();
    const BodyProxy* b = body.proxy_;
    if (!b || !b->rigid) return body.GetTransform().GetPosition();
    return FromBt(b->rigid->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const PhysicsBody& body) {
    Sync();
    const BodyProxy* b = body.proxy_;
    if (!b || !b->rigid) return body.GetTransform().GetRotation();
    return glm::normalize(FromBt(b->rigid->getWorldTransform().getRotation()));
}

bool PhysicsWorld::BodySleeping(const PhysicsBody& body) const {
    const BodyProxy* b = body.proxy_;
    return b && b->rigid && b->inWorld && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------- queries

namespace {
bool ValidDirection(const Vector3& direction, Vector3& unit) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    return true;
}
bool FiniteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

float PhysicsWorld::RayLength(const Vector3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    // No limit: just past the far side of everything in the world.
    btVector3 lo, hi;
    impl_->broadphase.getBroadphaseAabb(lo, hi);
    if (!(lo.x() <= hi.x())) return 1.0f;
    const Vector3 c = FromBt((lo + hi) * 0.5f);
    const float r = glm::length(FromBt(hi - lo)) * 0.5f;
    return glm::length(origin - c) + r + 1.0f;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                           LayerMask mask, TriggerQuery triggers) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f)) return false;
    Sync();
    const float length = RayLength(origin, maxDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    ClosestRay cb(QueryFilter{mask, HitsTriggers(triggers)});
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.rigidbody = cb.collider->AttachedPhysicsBody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &cb.collider->GetTransform();
    return true;
}

std::size_t PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                     std::vector<RayHit>& results, float maxDistance, LayerMask mask,
                                     TriggerQuery triggers) {
    results.clear();
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f)) return 0;
    Sync();
    const float length = RayLength(origin, maxDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    AllRays cb(QueryFilter{mask, HitsTriggers(triggers)}, &results, from, to, length);
    impl_->world.rayTest(from, to, cb);
    std::sort(results.begin(), results.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return results.size();
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                              float maxDistance, LayerMask mask, TriggerQuery triggers) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !FiniteVector(origin) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
        !std::isfinite(radius))
        return false;
    Sync();
    const float length = RayLength(origin, maxDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    ClosestSweep cb(QueryFilter{mask, HitsTriggers(triggers)});
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(cb.point);
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.rigidbody = cb.collider->AttachedPhysicsBody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &cb.collider->GetTransform();
    return true;
}

std::size_t PhysicsWorld::Overlap(btConvexShape& shape, const Vector3& center, const Quaternion& rotation,
                                  std::vector<Collider*>* results, LayerMask mask, TriggerQuery triggers,
                                  bool firstOnly) {
    if (results) results->clear();
    Sync();
    Impl& m = *impl_;
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(Pose(center, rotation));
    query.setUserIndex(detail::kProxyQuery);
    btVector3 lo, hi;
    shape.getAabb(query.getWorldTransform(), lo, hi);
    m.candidates.clear();
    CandidateCollector collect(&m.candidates);
    m.broadphase.aabbTest(lo, hi, collect);
    OverlapContacts cb;
    cb.filter = QueryFilter{mask, HitsTriggers(triggers)};
    cb.out = results;
    cb.firstOnly = firstOnly;
    for (btCollisionObject* o : m.candidates) {
        if (!cb.filter.MayAccept(o)) continue;
        cb.candidate = o;
        m.world.contactPairTest(&query, o, cb);
        if (firstOnly && cb.found > 0) break;
    }
    return cb.found;
}

std::size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* results,
                                        LayerMask mask, TriggerQuery triggers, bool firstOnly) {
    if (results) results->clear();
    if (!FiniteVector(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
    btSphereShape sphere(std::max(radius, 1e-6f));
    return Overlap(sphere, center, kQuaternionIdentity, results, mask, triggers, firstOnly);
}

std::size_t PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                     std::vector<Collider*>* results, LayerMask mask,
                                     TriggerQuery triggers) {
    if (results) results->clear();
    if (!FiniteVector(center) || !FiniteVector(halfExtents)) return 0;
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-6f));
    btBoxShape box(ToBt(half));
    box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return Overlap(box, center, glm::normalize(rotation), results, mask, triggers, false);
}

}  // namespace platform
