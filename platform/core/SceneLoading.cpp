/*
 * Turns a scene name, build index, file or JSON document into a loaded scene, either at the end of
 * a frame or at once. Each route builds the content in a staging scene first and reaches the
 * shared finishing step only when no problems were found, so a refused load leaves the current
 * scenes as they were. Queued loads report failures to the log and the run's failure count, while
 * the immediate ones hand their problems back to the caller. An asynchronous load is a small state
 * machine that queues itself again at each frame end until its scene is activated.
 */
#include "platform/core/SceneLoading.h"

#include "platform/core/Log.h"
#include "platform/core/RunFailures.h"

namespace platform {
namespace {
// Shared by all asynchronous loads and read again on each step, so a change also affects
// operations already under way.
double gSimulatedLoadSeconds = 0.0;

// A load requested while the game runs failed: the problems are logged and
// the run's failure count goes up.
void ReportFailedLoad(const std::vector<LoadProblem>& problems) {
    for (const auto& p : problems) Log::Error(p.ToString());
    RunFailures::Report(RunFailureKind::SceneLoad);
}

bool ResolveBuildScene(const std::string& name, int& index) {
    index = ProjectSettings::Current().BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the scene name is "
                   "misspelled");
        RunFailures::Report(RunFailureKind::SceneLoad);
        return false;
    }
    return true;
}

// Valid indices run from 0 to the list size minus one: with three scenes, 2 is accepted and 3 is
// refused. `name` is written only on success.
bool ResolveBuildIndex(int index, std::string& name) {
    const auto& scenes = ProjectSettings::Current().BuildScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        Log::Error("Cannot load scene: invalid scene build index " + std::to_string(index) + " (the build list has " +
                   std::to_string(scenes.size()) + " scenes)");
        RunFailures::Report(RunFailureKind::SceneLoad);
        return false;
    }
    name = scenes[static_cast<std::size_t>(index)];
    return true;
}

// Expects a scene that was built without problems. Listeners are invoked last, so they run after
// the old scenes were unloaded and the new one was activated; an additive load leaves the choice
// of active scene alone.
void FinishLoad(Engine& engine, Scene& scene, LoadMode mode) {
    if (mode == LoadMode::Replace) {
        // The old scenes go first; the new one is already built (staging).
        std::vector<Scene*> old;
        // Collected into a separate list first, so that unloading does not happen while the
        // engine's own list is being walked. The kept scene outlives every replacement.
        for (Scene* s : engine.LoadedScenes())
            if (s != &engine.KeptScene() && s != &scene) old.push_back(s);
        for (Scene* s : old) engine.UnloadScene(*s);
    }
    engine.ActivateScene(scene);
    if (mode == LoadMode::Replace) engine.MakeActiveScene(&scene);
    engine.SceneLoaded().Invoke(&scene, mode);
}

Scene* BuildStaging(Engine& engine, const Json& doc, const std::string& name, int buildIndex,
                    const std::string& file, std::vector<LoadProblem>& problems) {
    Scene& staging = engine.CreateStagingScene(name, buildIndex);
    problems = SceneLoader::Build(doc, file, staging);
    // A single problem is enough to discard the whole staging scene, including the objects that
    // were built correctly.
    if (!problems.empty()) {
        engine.UnloadScene(staging);
        return nullptr;
    }
    return &staging;
}

Scene* BuildStagingFromFile(Engine& engine, const std::string& path, const std::string& name, int buildIndex,
                            std::vector<LoadProblem>& problems) {
    std::string text;
    std::string error;
    if (!Assets::ReadText(path, text, error)) {
        problems = {LoadProblem{path, "$", "the scene file cannot be read: " + error}};
        return nullptr;
    }
    Json doc;
    LoadProblem p;
    if (!ParseJsonDocument(text, path, doc, p)) {
        problems = {p};
        return nullptr;
    }
    return BuildStaging(engine, doc, name, buildIndex, path, problems);
}

}  // namespace

std::string SceneLoading::FilePath(const std::string& name) { return Assets::PathOf("scenes", name, ".scene.json"); }

void SceneLoading::SetSimulatedLoadSeconds(double seconds) { gSimulatedLoadSeconds = seconds < 0 ? 0 : seconds; }

bool SceneLoading::Load(const std::string& name, LoadMode mode) {
    int index = -1;
    if (!ResolveBuildScene(name, index)) return false;
    Engine& engine = Engine::Current();
    // Runs after the caller has returned, hence the copies of name, index and mode. The `true`
    // below therefore only means the load was queued; a bad file shows up later in the log.
    engine.AtFrameEnd([&engine, name, index, mode] {
        std::vector<LoadProblem> problems;
        Scene* s = BuildStagingFromFile(engine, FilePath(name), name, index, problems);
        if (!s) {
            ReportFailedLoad(problems);
            return;
        }
        FinishLoad(engine, *s, mode);
    });
    return true;
}

bool SceneLoading::Load(int buildIndex, LoadMode mode) {
    std::string name;
    if (!ResolveBuildIndex(buildIndex, name)) return false;
    return Load(name, mode);
}

std::shared_ptr<SceneLoadOperation> SceneLoading::LoadAsync(const std::string& name, LoadMode mode) {
    int index = -1;
    if (!ResolveBuildScene(name, index)) return nullptr;
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = name;
    op->buildIndex_ = index;
    op->mode_ = mode;
    op->engine_ = &Engine::Current();
    // The queued callback holds a shared pointer, so the operation stays alive even if the caller
    // drops its own.
    op->engine_->AtFrameEnd([op] { Step(op); });
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneLoading::LoadAsync(int buildIndex, LoadMode mode) {
    std::string name;
    if (!ResolveBuildIndex(buildIndex, name)) return nullptr;
    return LoadAsync(name, mode);
}

bool SceneLoading::Prepare(SceneLoadOperation& op) {
    std::vector<LoadProblem> problems;
    op.scene_ = BuildStagingFromFile(*op.engine_, FilePath(op.name_), op.name_, op.buildIndex_, problems);
    if (!op.scene_) {
        ReportFailedLoad(problems);
        // A failed load also counts as done, with full progress and a null scene, so code waiting
        // on IsDone() does not wait forever and must check Failed().
        op.failed_ = true;
        op.done_ = true;
        op.progress_ = 1.0f;
        return false;
    }
    op.prepared_ = true;
    // The simulated time is counted from here, after the file has been read and built.
    op.preparedAt_ = op.engine_->UnscaledTime();
    return true;
}

void SceneLoading::Activate(SceneLoadOperation& op) {
    Scene* s = op.scene_;
    // While the load listeners run, GetScene() returns nullptr and IsDone() is still false; both
    // change only after FinishLoad returns.
    op.scene_ = nullptr;
    FinishLoad(*op.engine_, *s, op.mode_);
    op.scene_ = s;
    op.progress_ = 1.0f;
    op.done_ = true;
}

// The first call prepares the scene and later calls wait or activate. Every path that neither
// fails nor activates must queue the next step, otherwise the operation would stall.
void SceneLoading::Step(const std::shared_ptr<SceneLoadOperation>& op) {
    Engine& engine = *op->engine_;
    if (!op->prepared_) {
        if (!Prepare(*op)) return;
        op->progress_ = gSimulatedLoadSeconds > 0 ? 0.0f : 0.9f;
        // Activation happens at the end of a later frame at the earliest.
        engine.AtFrameEnd([op] { Step(op); });
        return;
    }
    if (gSimulatedLoadSeconds > 0) {
        // With 2 simulated seconds, progress is 0.45 after 1 second and stays capped at 0.9 from 2
        // seconds on. The cap converts to exactly 0.9f, so the comparison below succeeds.
        const double t = (engine.UnscaledTime() - op->preparedAt_) / gSimulatedLoadSeconds;
        op->progress_ = static_cast<float>(std::min(0.9, 0.9 * t));
    }
    if (op->progress_ >= 0.9f && op->activateWhenReady) {
        Activate(*op);
        return;
    }
    engine.AtFrameEnd([op] { Step(op); });
}

// The scene need not be in the build list: its index is looked up but a negative result does not
// stop the load.
Scene* SceneLoading::LoadNow(const std::string& name, LoadMode mode, std::vector<LoadProblem>* problems) {
    const std::string path = FilePath(name);
    if (path.empty()) {
        if (problems) *problems = {LoadProblem{name, "$", "not a valid scene name"}};
        return nullptr;
    }
    return LoadFile(path, name, ProjectSettings::Current().BuildIndexOf(name), mode, problems);
}

Scene* SceneLoading::LoadFile(const std::string& path, const std::string& sceneName, int buildIndex,
                                   LoadMode mode, std::vector<LoadProblem>* problems) {
    Engine& engine = Engine::Current();
    std::vector<LoadProblem> local;
    Scene* s = BuildStagingFromFile(engine, path, sceneName, buildIndex, local);
    // Overwritten on success too, so the caller's list ends up empty rather than keeping older
    // entries.
    if (problems) *problems = local;
    if (!s) return nullptr;
    FinishLoad(engine, *s, mode);
    return s;
}

Scene* SceneLoading::LoadJson(const Json& doc, const std::string& sceneName, LoadMode mode,
                                   std::vector<LoadProblem>* problems, const std::string& file) {
    Engine& engine = Engine::Current();
    std::vector<LoadProblem> local;
    Scene* s = BuildStaging(engine, doc, sceneName, ProjectSettings::Current().BuildIndexOf(sceneName), file, local);
    if (problems) *problems = local;
    if (!s) return nullptr;
    FinishLoad(engine, *s, mode);
    return s;
}

Scene* SceneLoading::ActiveScene() { return Engine::Current().ActiveScene(); }
void SceneLoading::MakeActive(Scene* scene) { Engine::Current().MakeActiveScene(scene); }
Scene* SceneLoading::FindByName(const std::string& name) { return Engine::Current().FindScene(name); }
// One entry of the engine's list is left out of the count, so three listed scenes give 2.
int SceneLoading::LoadedCount() { return static_cast<int>(Engine::Current().LoadedScenes().size()) - 1; }
int SceneLoading::BuildListCount() {
    return static_cast<int>(ProjectSettings::Current().BuildScenes().size());
}

}  // namespace platform
