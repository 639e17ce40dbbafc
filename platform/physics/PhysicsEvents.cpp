// Delivery of trigger and collision events to components, each call
// contained; nothing is called from inside Bullet.
#include "platform/physics/PhysicsWorld.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/detail/PhysicsWorldParts.h"

namespace platform {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::FromBt;
using detail::Pose;
using detail::ToBt;

// ---------------------------------------------------------------- delivery

namespace {

// Selects both the mask bit and the method in CallOn. Only triggers have a Stay call.
enum class Call { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// Runs one callback on the interested components of go. collision is dereferenced for the
// collision kinds and must be set there; trigger kinds pass null. An inactive object gets no
// calls, exits included.
void CallOn(SceneObject& go, Call call, Collider& self, Collider& other, const Collision* collision) {
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return;
    const std::uint32_t bit =
        (call == Call::CollisionEnter || call == Call::CollisionExit) ? detail::kCbCollisions : detail::kCbTriggers;
    // Index loop: callbacks may add components.
    const auto& comps = go.Components();
    // The size is read again on each pass, so components added by a callback are visited too.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsAlive() || !(c->CallbackMask() & bit)) continue;
        // Repeated before each call, because the previous callback may have destroyed a collider
        // or deactivated the object. The remaining components then get nothing.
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
    // Taken before any callback runs, so the second round goes to the body that held the collider
    // when the event began.
    PhysicsBody* body = self.AttachedPhysicsBody();
    CallOn(own, call, self, other, collision);
    // Comparing the objects prevents a double call when collider and body share one. For a
    // collider on a child of the body's object, the child hears first, then the parent.
    if (body && body->IsAlive() && &body->GetSceneObject() != &own && self.IsAlive() && other.IsAlive())
        CallOn(body->GetSceneObject(), call, self, other, collision);
}

// Describes the other side as the receiver sees it. It empties the contacts, so it has to run
// before they are added, and again for the second receiver.
void FillCollision(Collision& col, Collider& other, const Vector3& relativeVelocity) {
    col.collider = &other;
    col.rigidbody = other.AttachedPhysicsBody();
    col.transform = &other.GetTransform();
    col.sceneObject = &other.GetSceneObject();
    col.relativeVelocity = relativeVelocity;
    col.contacts.clear();
}

}  // namespace

// A collider without a simulated body counts as still. A kinematic body's velocity is read from
// Bullet. For the others beforeStep picks the speed from before the solver changed it, which is
// the speed of impact.
Vector3 PhysicsWorld::SideVelocity(Collider& c, bool beforeStep) const {
    PhysicsBody* body = c.AttachedPhysicsBody();
    if (!body || !body->proxy_) return Vector3(0.0f);
    const BodyProxy& b = *body->proxy_;
    if (b.appliedKinematic && b.rigid) return FromBt(b.rigid->getLinearVelocity());
    return beforeStep ? b.preStepVelocity : body->velocity_;
}

// relativeVelocity is b's velocity minus a's, as a sees it, and is negated for b. Exits carry no
// contacts.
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
    // Swapping first means that exits queued by a callback land in the emptied pendingExits and
    // wait for a later delivery, instead of growing the vector being walked.
    m.deliveringExits.swap(m.pendingExits);
    for (auto& e : m.deliveringExits) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        // When either collider is gone the pair is dropped, for the survivor too.
        if (a && b) DeliverExit(*a, *b, e.trigger, e.relativeVelocity);
    }
    m.deliveringExits.clear();
    for (std::size_t n = 0; n < m.events.size(); ++n) {
        // Copied, so no reference into events is held while callbacks run.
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
                // Uses the velocities after the step, those with which the two sides part.
                DeliverExit(a, b, false, SideVelocity(b, false) - SideVelocity(a, false));
                break;
            case Impl::EventKind::CollisionEnter: {
                // If a falls at (0,-5,0) onto a static b, rel is (0,5,0) for a's callbacks and
                // (0,-5,0) for b's.
                const Vector3 rel = SideVelocity(b, true) - SideVelocity(a, true);
                // One shared object keeps the capacity of its contacts between events. It is
                // refilled for the next receiver, so a callback that needs the data later must
                // copy it.
                Collision& col = m.collision;
                FillCollision(col, b, rel);
                for (std::size_t i = ev.contactsBegin; i < ev.contactsEnd; ++i) {
                    const Impl::Contact& c = m.contacts[i];
                    col.contacts.push_back({c.point, c.normal, c.separation, &a, &b});
                }
                CallSide(Call::CollisionEnter, a, b, &col);
                FillCollision(col, a, -rel);
                // The second side gets the same points and separations, with normals reversed and
                // the colliders swapped.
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

// Delivers the waiting exits that involve this collider at once, ahead of the next DeliverEvents.
void PhysicsWorld::FlushExitsOf(Collider& collider) {
    auto& pending = impl_->pendingExits;
    // Matches are moved out before any callback runs: a callback that queues or flushes exits
    // would otherwise disturb the iteration or deliver a pair twice.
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

}  // namespace platform
