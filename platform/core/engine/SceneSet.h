#pragma once
// The engine's scenes: loaded and staging scenes in load order, the
// kept-across-loads scene, the active scene; moves between them and the
// queries over the loaded ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

namespace platform {

class Component;
class Engine;
class SceneObject;

class SceneSet {
public:
    explicit SceneSet(Engine& engine);
    ~SceneSet();
    SceneSet(const SceneSet&) = delete;
    SceneSet& operator=(const SceneSet&) = delete;

    // A new scene of this engine; `loaded` scenes become active when none is.
    Scene& Create(const std::string& name, int buildIndex, bool loaded);
    // Marks a staging scene loaded (false when it already was).
    bool MarkLoaded(Scene& scene);
    // Marks the scene unloaded and takes it out of the set; another loaded
    // scene becomes active when it was. Returns the scene (freed by the caller).
    std::unique_ptr<Scene> Detach(Scene& scene);
    // Frees the kept scene (engine teardown, after its objects are destroyed).
    void ReleaseKept();

    Scene& Kept() const { return *kept_; }
    Scene* Active() const { return active_; }
    void MakeActive(Scene* scene);
    // Loaded and staging scenes (not the kept one), in load order.
    const std::vector<std::unique_ptr<Scene>>& All() const { return scenes_; }
    std::vector<Scene*> Loaded() const;
    Scene* Find(const std::string& name) const;
    void MoveSubtree(SceneObject& root, Scene& to);
    void PurgeDead();

    void ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive) const;
    SceneObject* FindSceneObject(const std::string& nameOrPath) const;

    // Something may have become visible to queries (a component added, an
    // object activated, a scene loaded): forgets remembered misses.
    void NoteFindable() { ++findableEpoch_; }
    // Whether a query for `type` among active objects found nothing and
    // nothing became findable since. Lets a lookup that keeps missing (a
    // manager searched for while its scene is torn down) cost nothing.
    bool KnownAbsent(const std::type_info& type) const {
        for (const auto& [t, epoch] : misses_)
            if (*t == type) return epoch == findableEpoch_;
        return false;
    }
    void NoteAbsent(const std::type_info& type) const;

private:
    Engine& engine_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded and staging
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;
    std::uint64_t findableEpoch_ = 0;
    mutable std::vector<std::pair<const std::type_info*, std::uint64_t>> misses_;
};

}  // namespace platform
