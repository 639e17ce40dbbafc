#pragma once
// Scene loading by name or build index: in place of the current scenes
// (Single) or beside them (Additive), at once or asynchronously.
//
// LoadScene queues the load for the end of the frame. LoadSceneAsync returns
// an operation whose progress stops at 0.9 until allowSceneActivation is true;
// the scene is activated at the end of a later frame. A scene that is not in
// the build list, or whose file has problems, is not loaded: the problems are
// logged with the file and JSON path.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace platform {

class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    bool allowSceneActivation = true;
    bool Failed() const { return failed_; }
    Scene* GetScene() const { return scene_; }
    const std::string& SceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex_ = -1;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool prepared_ = false;
    double preparedAt_ = 0.0;
    Scene* scene_ = nullptr;  // the staging scene once prepared
};

class SceneManager {
public:
    // Queues a load for the end of this frame; false (with an error line) when
    // the scene is not in the build list.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // nullptr (with an error line) when the scene is not in the build list.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex,
                                                              LoadSceneMode mode = LoadSceneMode::Single);

    // Loads now (start-up, tools, tests): assets/scenes/<name>.scene.json, a
    // scene file path, or a JSON document. Returns nullptr and fills
    // `problems` when the scene is refused.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode, std::vector<LoadProblem>* problems);
    static Scene* LoadSceneFile(const std::string& path, const std::string& sceneName, int buildIndex,
                                LoadSceneMode mode, std::vector<LoadProblem>* problems);
    static Scene* LoadSceneJson(const Json& doc, const std::string& sceneName, LoadSceneMode mode,
                                std::vector<LoadProblem>* problems, const std::string& file = "(memory)");

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int SceneCount();
    static int SceneCountInBuildSettings();
    static std::string SceneFilePath(const std::string& name);
    // A simulated loading time for asynchronous loads (unscaled seconds; the
    // progress runs from 0 to 0.9 over it). Default 0.
    static void SetSimulatedLoadSeconds(double seconds);
    static CallbackList<Scene*, LoadSceneMode>& sceneLoaded() { return Engine::Current().SceneLoaded(); }

private:
    static void Step(const std::shared_ptr<SceneLoadOperation>& op);
    static bool Prepare(SceneLoadOperation& op);
    static void Activate(SceneLoadOperation& op);
};

}  // namespace platform
