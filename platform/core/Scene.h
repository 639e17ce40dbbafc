#pragma once
// A scene of one engine: owns its game objects (roots and their children).
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name_; }
    // -1 for scenes outside the build list (the kept-across-loads scene, tests).
    int GetBuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    // True while the engine tears this scene down: its objects are being
    // disabled and destroyed, so authored event wiring into it is not run.
    bool IsUnloading() const { return unloading_; }
    // The engine this scene, and every object in it, belongs to.
    Engine& GetEngine() const { return *engine_; }
    // Root objects in creation order (alive ones).
    std::vector<SceneObject*> GetRootSceneObjects() const;
    // Every object of the scene, parents before children.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    friend class SceneSet;
    friend class DestructionQueue;
    friend class SceneObject;
    friend class Transform;
    friend class SceneLoader;
    friend class Engine;

    std::unique_ptr<SceneObject> Take(SceneObject* object);
    void Adopt(std::unique_ptr<SceneObject> object);
    void PurgeDead();

    Engine* engine_ = nullptr;  // set by the engine's SceneSet on creation
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool hasDead_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace platform
