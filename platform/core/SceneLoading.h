#pragma once
// Scene loading by name or build index: in place of the current scenes
// (Replace) or beside them (Additive), at once or asynchronously.
//
// Load queues the load for the end of the frame. LoadAsync returns
// an operation whose progress stops at 0.9 until activateWhenReady is true;
// the scene is activated at the end of a later frame. A scene that is not in
// the build list, or whose file has problems, is not loaded: the problems are
// logged with the file and JSON path.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/PendingOperation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace platform {

class SceneLoadOperation final : public PendingOperation {
public:
    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    bool activateWhenReady = true;
    bool Failed() const { return failed_; }
    Scene* GetScene() const { return scene_; }
    const std::string& SceneName() const { return name_; }

private:
    friend class SceneLoading;
    Engine* engine_ = nullptr;  // the engine that loads
    std::string name_;
    int buildIndex_ = -1;
    LoadMode mode_ = LoadMode::Replace;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool prepared_ = false;
    double preparedAt_ = 0.0;
    Scene* scene_ = nullptr;  // the staging scene once prepared
};

class SceneLoading {
public:
    // Queues a load for the end of this frame; false (with an error line) when
    // the scene is not in the build list.
    static bool Load(const std::string& name, LoadMode mode = LoadMode::Replace);
    static bool Load(int buildIndex, LoadMode mode = LoadMode::Replace);
    // nullptr (with an error line) when the scene is not in the build list.
    static std::shared_ptr<SceneLoadOperation> LoadAsync(const std::string& name,
                                                              LoadMode mode = LoadMode::Replace);
    static std::shared_ptr<SceneLoadOperation> LoadAsync(int buildIndex,
                                                              LoadMode mode = LoadMode::Replace);

    // Loads now (start-up, tools, tests): assets/scenes/<name>.scene.json, a
    // scene file path, or a JSON document. Returns nullptr and fills
    // `problems` when the scene is refused.
    static Scene* LoadNow(const std::string& name, LoadMode mode, std::vector<LoadProblem>* problems);
    static Scene* LoadFile(const std::string& path, const std::string& sceneName, int buildIndex,
                                LoadMode mode, std::vector<LoadProblem>* problems);
    static Scene* LoadJson(const Json& doc, const std::string& sceneName, LoadMode mode,
                                std::vector<LoadProblem>* problems, const std::string& file = "(memory)");

    static Scene* ActiveScene();
    static void MakeActive(Scene* scene);
    static Scene* FindByName(const std::string& name);
    static int LoadedCount();
    static int BuildListCount();
    static std::string FilePath(const std::string& name);
    // A simulated loading time for asynchronous loads (unscaled seconds; the
    // progress runs from 0 to 0.9 over it). Default 0.
    static void SetSimulatedLoadSeconds(double seconds);
    static CallbackList<Scene*, LoadMode>& Loaded() { return Engine::Current().SceneLoaded(); }

private:
    static void Step(const std::shared_ptr<SceneLoadOperation>& op);
    static bool Prepare(SceneLoadOperation& op);
    static void Activate(SceneLoadOperation& op);
};

}  // namespace platform
