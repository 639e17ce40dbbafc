/*
 * Moves registered agents over the navigation mesh of their scene, with one Detour crowd per
 * scene. OnAnimationUpdate runs three passes: it links each agent to its SceneRecord, places it in
 * the crowd and passes on changes through BeforeStep; it steps the crowds that have members; then
 * AfterStep copies the results back to agents and transforms. An agent's navigation_ and
 * crowdIndex_ say where it belongs and must be reset when its record goes away, as Detach,
 * DropRecord and the destructor do. Joining a crowd marks the target dirty, so that BeforeStep
 * requests it there.
 */
#include "platform/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/NumberFormat.h"
#include "platform/navigation/NavigationAgent.h"

namespace platform {

// What is kept for one scene. The crowd uses the mesh through a raw pointer, and the destructor
// body frees it before the mesh member is destroyed. members is compared with capacity to decide
// when the crowd must grow.
struct NavigationWorld::SceneRecord {
    Scene* scene = nullptr;
    std::unique_ptr<NavigationMesh> mesh;
    NavigationSource source = NavigationSource::None;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    int members = 0;
    ~SceneRecord() { dtFreeCrowd(crowd); }
};

namespace {

constexpr int kFirstCrowdCapacity = 32;
// An outside move longer than this is a teleport, not a step along the mesh.
constexpr float kWarpDistance = 2.0f;
// A target this far (horizontally) from the mesh point chosen for it counts as off the mesh.
constexpr float kOffMeshTolerance = 0.5f;
// A squared length: an outside move counts from about 0.001 units, and less is taken for rounding.
constexpr float kMovedEpsilonSquared = 1e-6f;

std::string Point(const Vector3& p) {
    return "(" + FormatFixed(p.x, 2) + ", " + FormatFixed(p.y, 2) + ", " + FormatFixed(p.z, 2) + ")";
}


dtCrowd* MakeCrowd(NavigationMesh& mesh, int capacity) {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd) return nullptr;
    // The crowd sizes its neighbour grid from this radius. The settings allow an agentRadius of 0,
    // so a minimum is needed, and ParamsOf uses the same one to keep agents within the announced
    // size.
    const float radius = std::max(mesh.Data().agentRadius, 0.05f);
    if (!crowd->init(capacity, radius, mesh.Detour())) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    // One avoidance setting (adaptive sampling, low quality: 5 directions, 2
    // rings, 1 refinement): enough for guards walking corridors, at a
    // fraction of the default's cost.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &p);
    // These are the flags of the filter in NavigationMesh::Create, so the crowd walks the same
    // polygons on which the queries find points.
    dtQueryFilter* filter = crowd->getEditableFilter(0);
    filter->setIncludeFlags(1);
    filter->setExcludeFlags(0);
    return crowd;
}

dtCrowdAgentParams ParamsOf(const NavigationAgent& a, const NavigationData& d, float topSpeed) {
    dtCrowdAgentParams p{};
    p.radius = std::max(d.agentRadius, 0.05f);
    p.height = d.agentHeight;
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = topSpeed;
    // Both ranges grow with the agent: a radius of 0.4 gives 4.8 units for neighbours and walls
    // and 12 units for path shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

Vector3 V(const float* p) { return Vector3(p[0], p[1], p[2]); }

}  // namespace

NavigationWorld::~NavigationWorld() {
    // The agents are not owned here, so those still registered must lose their pointers before the
    // records go.
    for (NavigationAgent* a : agents_) {
        a->world_ = nullptr;
        a->navigation_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

// The one place that knows how the engine keeps its services.
NavigationWorld& NavigationWorld::Install(Engine& engine) {
    return engine.AddService(std::unique_ptr<NavigationWorld>(new NavigationWorld()));
}
NavigationWorld& NavigationWorld::Of(Engine& engine) { return engine.Service<NavigationWorld>(); }
NavigationWorld* NavigationWorld::Find(const Engine* engine) {
    return engine ? engine->FindService<NavigationWorld>() : nullptr;
}

// Finds the scene's record or makes it on first use. The record is stored even without a mesh, so
// a failure is not repeated on every update; DropRecord clears the way for another attempt.
// References stay valid while scenes_ grows, because the vector holds pointers to the records.
NavigationWorld::SceneRecord& NavigationWorld::RecordOf(Scene& scene) {
    for (auto& r : scenes_)
        if (r->scene == &scene) return *r;
    auto record = std::make_unique<SceneRecord>();
    record->scene = &scene;
    SceneNavigationResult result = LoadOrBuildSceneNavigation(scene);
    record->mesh = std::move(result.mesh);
    record->source = result.source;
    if (record->mesh) {
        record->crowd = MakeCrowd(*record->mesh, kFirstCrowdCapacity);
        record->capacity = record->crowd ? kFirstCrowdCapacity : 0;
        if (!record->crowd) Log::Error("Navigation: no crowd for scene '" + scene.GetName() + "'; its agents stand still");
    }
    scenes_.push_back(std::move(record));
    return *scenes_.back();
}

NavigationMesh* NavigationWorld::MeshOf(Scene& scene) { return RecordOf(scene).mesh.get(); }
NavigationSource NavigationWorld::SourceOf(Scene& scene) { return RecordOf(scene).source; }

// Clears the agents' raw pointers before the record is erased. The agents stay registered, and the
// next update links those in a scene to a new record. Nobody has to leave the crowd first, since
// it is freed with the record.
void NavigationWorld::DropRecord(Scene& scene) {
    for (NavigationAgent* a : agents_) {
        auto* r = static_cast<SceneRecord*>(a->navigation_);
        if (r && r->scene == &scene) {
            a->navigation_ = nullptr;
            a->crowdIndex_ = -1;
            a->placeFailed_ = false;
        }
    }
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& r) { return r->scene == &scene; }),
                  scenes_.end());
}

NavigationMesh* NavigationWorld::Rebuild(Scene& scene) {
    DropRecord(scene);
    return MeshOf(scene);
}

void NavigationWorld::OnSceneUnloading(Scene& scene) { DropRecord(scene); }

// A second call for the same agent does nothing. slot_ holds the index in agents_, which spares
// Unregister a search. The -1 in appliedSpeed_ is below any speed BeforeStep asks for, so it
// cannot pass as already applied.
void NavigationWorld::Register(NavigationAgent& agent) {
    if (agent.world_ == this) return;
    agent.world_ = this;
    agent.slot_ = agents_.size();
    agents_.push_back(&agent);
    agent.navigation_ = nullptr;
    agent.crowdIndex_ = -1;
    agent.placeFailed_ = false;
    agent.targetDirty_ = agent.hasTarget_;
    agent.appliedSpeed_ = -1.0f;
    agent.status_ = agent.hasTarget_ ? NavigationPathStatus::Pending : NavigationPathStatus::None;
}

void NavigationWorld::Unregister(NavigationAgent& agent) {
    if (agent.world_ != this) return;
    Detach(agent);
    const std::size_t slot = agent.slot_;
    if (slot < agents_.size() && agents_[slot] == &agent) {
        // The last agent fills the gap, which avoids shifting the others but changes their order.
        // With four agents, removing slot 1 moves the one from slot 3 there, and its slot_ must
        // become 1.
        agents_[slot] = agents_.back();
        agents_[slot]->slot_ = slot;
        agents_.pop_back();
    }
    agent.world_ = nullptr;
    agent.desiredVelocity_ = agent.velocity_ = Vector3(0.0f);
}

void NavigationWorld::Detach(NavigationAgent& agent) {
    auto* r = static_cast<SceneRecord*>(agent.navigation_);
    if (r && agent.crowdIndex_ >= 0 && r->crowd) {
        r->crowd->removeAgent(agent.crowdIndex_);
        --r->members;
    }
    agent.crowdIndex_ = -1;
    agent.navigation_ = nullptr;
}

// Doubles the room, first from 32 to 64, by building a second crowd, since a Detour crowd has a
// fixed size. If that fails, the old crowd stays in use unchanged.
bool NavigationWorld::GrowCrowd(SceneRecord& r) {
    const int capacity = r.capacity * 2;
    dtCrowd* bigger = MakeCrowd(*r.mesh, capacity);
    if (!bigger) return false;
    // Agents re-join the new crowd where they stand and ask for their targets again.
    for (NavigationAgent* a : agents_) {
        if (a->navigation_ != &r || a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* old = r.crowd->getAgent(a->crowdIndex_);
        // Position and parameters are read from the old crowd, so it is freed only after the loop.
        // The copied parameters keep the current top speed in force, so appliedSpeed_ needs no
        // change.
        const int idx = bigger->addAgent(old->npos, &old->params);
        a->crowdIndex_ = idx;
        a->targetDirty_ = a->hasTarget_;
    }
    dtFreeCrowd(r.crowd);
    r.crowd = bigger;
    r.capacity = capacity;
    return true;
}

// Adds an agent to the crowd at the nearest mesh point. The record must have a mesh and a crowd,
// which OnAnimationUpdate checks first. On false crowdIndex_ stays negative, so a later update can
// try again.
bool NavigationWorld::Place(NavigationAgent& a, SceneRecord& r) {
    const NavigationData& d = r.mesh->Data();
    const Vector3 at = a.movesObject ? a.GetTransform().GetPosition() : a.simulated_;
    Vector3 onMesh;
    // With a radius of 0.4, a height of 1.8 and cells of 0.2, the first box reaches 1 unit
    // sideways and 1.8 up and down; the second and last reaches 4 and 3.6.
    const Vector3 ext(d.agentRadius * 2.0f + d.cellSize, d.agentHeight, d.agentRadius * 2.0f + d.cellSize);
    if (!r.mesh->NearestPoint(at, onMesh, nullptr, ext, Vector3(4.0f, d.agentHeight * 2.0f, 4.0f))) {
        if (!a.warnedNotPlaced_) {
            a.warnedNotPlaced_ = true;
            Log::Warning("Navigation: agent '" + a.GetSceneObject().Path() + "' at " + Point(at) +
                         " is not on the navigation mesh of scene '" + r.scene->GetName() + "'; it stands");
        }
        a.placeFailed_ = true;
        a.placeFailedAt_ = Transform::ChangeCount();
        return false;
    }
    if (r.members >= r.capacity && !GrowCrowd(r)) return false;
    const dtCrowdAgentParams params = ParamsOf(a, d, a.stopped ? 0.0f : std::max(a.speed, 0.0f));
    const int idx = r.crowd->addAgent(&onMesh.x, &params);
    if (idx < 0) return false;
    ++r.members;
    a.crowdIndex_ = idx;
    a.placeFailed_ = false;
    a.appliedSpeed_ = params.maxSpeed;
    a.appliedAcceleration_ = params.maxAcceleration;
    a.wasStopped_ = a.stopped;
    a.simulated_ = onMesh;
    if (a.movesObject) a.GetTransform().SetPosition(onMesh);
    // Read back instead of copied, so that rounding inside the transform does not look like an
    // outside move to BeforeStep.
    a.lastWritten_ = a.movesObject ? a.GetTransform().GetPosition() : onMesh;
    a.targetDirty_ = a.hasTarget_;
    return true;
}

// Jumps to a position without walking there. The agent leaves the crowd and joins it again, which
// drops its corridor and velocity, so the target has to be requested anew. When no mesh is near,
// the result is false and a placed agent keeps its old place.
bool NavigationWorld::Warp(NavigationAgent& a, const Vector3& position) {
    auto* r = static_cast<SceneRecord*>(a.navigation_);
    if (!r || !r->mesh || a.crowdIndex_ < 0) {
        // Not placed yet: the next update places it from here.
        a.simulated_ = position;
        if (a.movesObject) a.GetTransform().SetPosition(position);
        // Otherwise OnAnimationUpdate would go on skipping an agent whose transform did not change
        // after a failed placement.
        a.placeFailed_ = false;
        return r == nullptr || r->mesh != nullptr;
    }
    const NavigationData& d = r->mesh->Data();
    Vector3 onMesh;
    const Vector3 ext(d.agentRadius * 2.0f + d.cellSize, d.agentHeight, d.agentRadius * 2.0f + d.cellSize);
    if (!r->mesh->NearestPoint(position, onMesh, nullptr, ext, Vector3(4.0f, d.agentHeight * 2.0f, 4.0f)))
        return false;
    // A copy, because addAgent may fill the very slot that removeAgent frees.
    const dtCrowdAgentParams params = r->crowd->getAgent(a.crowdIndex_)->params;
    r->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = r->crowd->addAgent(&onMesh.x, &params);
    if (a.crowdIndex_ < 0) {
        --r->members;
        return false;
    }
    a.simulated_ = onMesh;
    a.velocity_ = a.desiredVelocity_ = Vector3(0.0f);
    if (a.movesObject) a.GetTransform().SetPosition(onMesh);
    a.lastWritten_ = a.movesObject ? a.GetTransform().GetPosition() : onMesh;
    a.targetDirty_ = a.hasTarget_;
    if (a.hasTarget_) a.status_ = NavigationPathStatus::Pending;
    return true;
}

void NavigationWorld::RequestTarget(NavigationAgent& a, SceneRecord& r) {
    // Cleared first, so a target without a mesh point is not searched for again on every update.
    a.targetDirty_ = false;
    if (!a.hasTarget_) {
        r.crowd->resetMoveTarget(a.crowdIndex_);
        a.status_ = NavigationPathStatus::None;
        return;
    }
    Vector3 onMesh;
    NavigationPolygon polygon = 0;
    if (!r.mesh->NearestPoint(a.target_, onMesh, &polygon)) {
        if (!a.warnedTooFar_) {
            a.warnedTooFar_ = true;
            Log::Warning("Navigation: agent '" + a.GetSceneObject().Path() + "': target " + Point(a.target_) +
                         " is too far from the navigation mesh; the agent stands");
        }
        r.crowd->resetMoveTarget(a.crowdIndex_);
        a.status_ = NavigationPathStatus::Invalid;
        return;
    }
    const Vector3 off = onMesh - a.target_;
    if (!a.warnedOffMesh_ && (off.x * off.x + off.z * off.z > kOffMeshTolerance * kOffMeshTolerance ||
                              std::abs(off.y) > r.mesh->Data().agentHeight)) {
        a.warnedOffMesh_ = true;
        Log::Warning("Navigation: agent '" + a.GetSceneObject().Path() + "': target " + Point(a.target_) +
                     " is off the navigation mesh; heading for the nearest point " + Point(onMesh));
    }
    a.targetOnMesh_ = onMesh;
    dtCrowdAgent* ag = r.crowd->getEditableAgent(a.crowdIndex_);
    // A target that slides a little (a walking character) moves the path's end
    // instead of planning again.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
        dtVdist(ag->targetPos, &onMesh.x) < 1.0f) {
        if (ag->corridor.moveTargetPosition(&onMesh.x, r.mesh->Query(), &r.mesh->Filter()) &&
            dtVdist(ag->corridor.getTarget(), &onMesh.x) < 0.05f) {
            // The slide counts only if the corridor's end came within 0.05 of the new point; a
            // wall between them stops it short, and a full request follows. targetRef must follow
            // the corridor, because AfterStep compares it with the last polygon to tell Complete
            // from Partial.
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            return;
        }
    }
    r.crowd->requestMoveTarget(a.crowdIndex_, polygon, &onMesh.x);
    a.status_ = NavigationPathStatus::Pending;
}

// Passes on what changed since the last step. Outside moves come first, so that a new path starts
// from the agent's present place; the target comes before the speed, because its status decides
// whether the agent has arrived.
void NavigationWorld::BeforeStep(NavigationAgent& a, SceneRecord& r, float) {
    dtCrowdAgent* ag = r.crowd->getEditableAgent(a.crowdIndex_);
    if (a.movesObject) {
        const Vector3 p = a.GetTransform().GetPosition();
        const Vector3 moved = p - a.lastWritten_;
        if (glm::dot(moved, moved) > kMovedEpsilonSquared) {
            if (glm::distance(p, V(ag->npos)) > kWarpDistance) {
                // If Warp finds no mesh near p, the agent keeps its place in the crowd and
                // AfterStep sets the object back there.
                Warp(a, p);
                ag = r.crowd->getEditableAgent(a.crowdIndex_);
                if (a.crowdIndex_ < 0) return;
            } else {
                ag->corridor.movePosition(&p.x, r.mesh->Query(), &r.mesh->Filter());
                dtVcopy(ag->npos, ag->corridor.getPos());
                a.simulated_ = V(ag->npos);
                a.lastWritten_ = p;
            }
        }
    }
    if (a.targetDirty_) RequestTarget(a, r);

    const bool hasPath = a.status_ == NavigationPathStatus::Complete || a.status_ == NavigationPathStatus::Partial;
    // remaining_ is from the previous AfterStep. After a full request it belongs to the old path,
    // but the status is then Pending, so the agent does not stop early. An arrived agent gets a
    // top speed of 0 and is braked by the crowd, not halted at once.
    const bool arrived = a.hasTarget_ && hasPath && a.remaining_ <= a.stoppingDistance;
    const float want = (a.stopped || arrived) ? 0.0f : std::max(a.speed, 0.0f);
    if (want != a.appliedSpeed_ || a.acceleration != a.appliedAcceleration_) {
        const dtCrowdAgentParams params = ParamsOf(a, r.mesh->Data(), want);
        r.crowd->updateAgentParameters(a.crowdIndex_, &params);
        a.appliedSpeed_ = want;
        a.appliedAcceleration_ = a.acceleration;
    }
    if (a.stopped && !a.wasStopped_) {
        // Stopping is at once: no coasting along the path.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }
    a.wasStopped_ = a.stopped;
}

void NavigationWorld::AfterStep(NavigationAgent& a, SceneRecord& r, float dt) {
    const dtCrowdAgent* ag = r.crowd->getAgent(a.crowdIndex_);
    if (a.stopped) {
        // The crowd still integrates the last velocity; a stopped agent stays put.
        dtCrowdAgent* edit = r.crowd->getEditableAgent(a.crowdIndex_);
        // simulated_ still holds the place from before the step. `edit` and `ag` point to the same
        // agent, so the reads below see the restored values.
        dtVcopy(edit->npos, &a.simulated_.x);
        dtVset(edit->vel, 0, 0, 0);
        dtVset(edit->nvel, 0, 0, 0);
    }
    a.simulated_ = V(ag->npos);
    a.velocity_ = V(ag->vel);
    a.desiredVelocity_ = a.appliedSpeed_ > 0.0f ? V(ag->nvel) : Vector3(0.0f);

    // With a target but DT_CROWDAGENT_TARGET_NONE no branch applies, so the Invalid that
    // RequestTarget set for a target too far away is kept.
    if (!a.hasTarget_) {
        a.status_ = NavigationPathStatus::None;
    } else if (ag->state == DT_CROWDAGENT_STATE_INVALID || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.status_ = NavigationPathStatus::Invalid;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.status_ = ag->corridor.getLastPoly() == ag->targetRef ? NavigationPathStatus::Complete
                                                                 : NavigationPathStatus::Partial;
    } else if (ag->targetState != DT_CROWDAGENT_TARGET_NONE) {
        a.status_ = NavigationPathStatus::Pending;
    }

    switch (a.status_) {
        case NavigationPathStatus::None: a.remaining_ = 0.0f; break;
        case NavigationPathStatus::Invalid: a.remaining_ = kInfinity; break;
        case NavigationPathStatus::Pending: a.remaining_ = glm::distance(a.simulated_, a.targetOnMesh_); break;
        default: {
            float d = 0.0f;
            Vector3 from = a.simulated_;
            for (int i = 0; i < ag->ncorners; ++i) {
                const Vector3 c = V(&ag->cornerVerts[i * 3]);
                d += glm::distance(from, c);
                from = c;
            }
            // The crowd keeps only the next few corners. From (0, 0, 0) over (3, 0, 0) to (3, 0,
            // 4) the sum is 7; if that last corner is not the end and the target is (3, 0, 10), a
            // straight 6 is added, giving 13.
            const bool reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            if (!reachesEnd) d += glm::distance(from, V(ag->corridor.getTarget()));
            a.remaining_ = d;
        }
    }

    if (a.movesObject) {
        Transform& t = a.GetTransform();
        t.SetPosition(a.simulated_);
        a.lastWritten_ = t.GetPosition();
    }
    if (a.turnsObject && dt > 0.0f && a.velocity_.x * a.velocity_.x + a.velocity_.z * a.velocity_.z > 1e-4f) {
        Transform& t = a.GetTransform();
        const Vector3 e = t.GetEulerAngles();
        // Yaw 0 looks along +z and 90 along +x, hence x before z.
        const float want = std::atan2(a.velocity_.x, a.velocity_.z) * kRad2Deg;
        // Takes the short way round: from 170 to -170 the difference of -340 becomes 20. At an
        // angularSpeed of 120 and a dt of 0.05 the step is 6, so the yaw becomes 176.
        float delta = std::remainder(want - e.y, 360.0f);
        const float step = std::max(a.angularSpeed, 0.0f) * dt;
        delta = std::clamp(delta, -step, step);
        t.SetEulerAngles(Vector3(e.x, e.y + delta, e.z));
    }
}

void NavigationWorld::OnAnimationUpdate(float dt) {
    if (dt <= 0.0f || agents_.empty()) return;
    for (NavigationAgent* a : agents_) {
        Scene* scene = a->GetSceneObject().GetScene();
        auto* r = static_cast<SceneRecord*>(a->navigation_);
        if (r && r->scene != scene) {
            Detach(*a);  // moved to another scene
            r = nullptr;
        }
        if (!r) {
            if (!scene) continue;
            r = &RecordOf(*scene);
            a->navigation_ = r;
            a->placeFailed_ = false;
        }
        if (!r->mesh || !r->crowd) {
            a->status_ = a->hasTarget_ ? NavigationPathStatus::Invalid : NavigationPathStatus::None;
            a->remaining_ = a->hasTarget_ ? kInfinity : 0.0f;
            a->desiredVelocity_ = a->velocity_ = Vector3(0.0f);
            continue;
        }
        if (a->crowdIndex_ < 0) {
            // A failed placement is tried again only after something moved.
            if (a->placeFailed_ && !a->GetTransform().ChangedSince(a->placeFailedAt_)) continue;
            if (!Place(*a, *r)) {
                a->status_ = a->hasTarget_ ? NavigationPathStatus::Invalid : NavigationPathStatus::None;
                a->remaining_ = a->hasTarget_ ? kInfinity : 0.0f;
                a->desiredVelocity_ = a->velocity_ = Vector3(0.0f);
                continue;
            }
        }
        BeforeStep(*a, *r, dt);
    }
    // One update moves all members of a crowd together, so every agent must have been prepared
    // before this pass.
    for (auto& r : scenes_)
        if (r->crowd && r->members > 0) r->crowd->update(dt, nullptr);
    for (NavigationAgent* a : agents_) {
        auto* r = static_cast<SceneRecord*>(a->navigation_);
        // Checked again, because a warp in BeforeStep can leave an agent without a place in the
        // crowd.
        if (r && r->crowd && a->crowdIndex_ >= 0) AfterStep(*a, *r, dt);
    }
}

}  // namespace platform
