#pragma once
// The navigation of one engine: per loaded scene, its navigation mesh and a
// Detour crowd of the scene's enabled agents. A service of the engine
// (created by InstallRunServices), driven as an engine system; it goes away
// with its engine.
//
// A scene's mesh is prepared the first time one of its agents updates or a
// tool asks for it (after the scene has loaded): from its baked file when that
// matches, else built in memory (see SceneNavigation.h). It covers the static
// colliders of that scene alone and is not rebuilt when they move (Rebuild).
//
// Agents update once per frame in OnAnimationUpdate (see NavigationAgent.h
// for why there).
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/SceneNavigation.h"

class dtCrowd;

namespace platform {

class Engine;
class NavigationAgent;
class Scene;

class NavigationWorld final : public EngineSystem {
public:
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Creates the world of `engine` as its service (InstallRunServices).
    static NavigationWorld& Install(Engine& engine);
    // The world of `engine`; throws MissingServiceError when it has none.
    static NavigationWorld& Of(Engine& engine);
    // The world of `engine`, or nullptr when it has none.
    static NavigationWorld* Find(const Engine* engine);

    void OnAnimationUpdate(float deltaTime) override;
    void OnSceneUnloading(Scene& scene) override;

    // The scene's mesh, prepared on first call; nullptr when it has none.
    NavigationMesh* MeshOf(Scene& scene);
    NavigationSource SourceOf(Scene& scene);
    // Drops the scene's mesh and prepares it again (its agents re-join).
    NavigationMesh* Rebuild(Scene& scene);
    std::size_t AgentCount() const { return agents_.size(); }

    // --- used by NavigationAgent
    void Register(NavigationAgent& agent);
    void Unregister(NavigationAgent& agent);
    bool Warp(NavigationAgent& agent, const Vector3& position);

    struct SceneRecord;

private:
    NavigationWorld() = default;
    SceneRecord& RecordOf(Scene& scene);
    void DropRecord(Scene& scene);
    bool Place(NavigationAgent& agent, SceneRecord& record);
    void Detach(NavigationAgent& agent);
    bool GrowCrowd(SceneRecord& record);
    void BeforeStep(NavigationAgent& agent, SceneRecord& record, float dt);
    void AfterStep(NavigationAgent& agent, SceneRecord& record, float dt);
    void RequestTarget(NavigationAgent& agent, SceneRecord& record);

    std::vector<std::unique_ptr<SceneRecord>> scenes_;
    std::vector<NavigationAgent*> agents_;
};

}  // namespace platform
