/*
 * Builds an engine with its services and a private data folder for one test, steps it by a fixed
 * frame time, and loads scenes from JSON text. Layer installers are collected in a list before
 * main, and each TestWorld runs them on its own engine after the run services. ObjectAt then finds
 * objects through the current engine.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/run/RunServices.h"

namespace testsupport {

TempDir::TempDir() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/tavrel-test-XXXXXX";
    const char* p = mkdtemp(tmpl);
    path_ = p ? p : "/tmp/tavrel-test-fallback";
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {
// Filled before main by the program's LayerServices objects, read only after.
std::vector<LayerServices::Installer>& LayerInstallers() {
    // A function-local static is built on first use, so LayerServices objects in other source
    // files can register whatever the order of static initialization.
    static std::vector<LayerServices::Installer> installers;
    return installers;
}

std::string MakeDataDir() {
    char tmpl[] = "/tmp/tavrel-data-XXXXXX";
    const char* p = mkdtemp(tmpl);
    return p ? p : "/tmp/tavrel-data-fallback";
}
}  // namespace

LayerServices::LayerServices(Installer installer) { LayerInstallers().push_back(installer); }

TestWorld::TestWorld(double fps) : TestWorld(WorldOptions{fps, {}}) {}

TestWorld::TestWorld(const WorldOptions& options) : dataDir_(MakeDataDir()), frameTime_(1.0 / options.fps) {
    platform::RunServiceOptions services;
    services.dataFolder = dataDir_;
    services.seed = 0;
    services.networkProfile = options.networkProfile;
    platform::InstallRunServices(engine_, services);
    for (LayerServices::Installer install : LayerInstallers()) install(engine_);
    platform::Time::SetTimeScale(1.0f);
    platform::Log::Enabled(true);
}

TestWorld::~TestWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    platform::Log::Enabled(true);
}

void TestWorld::Seconds(double seconds) {
    // Rounds to the nearest whole frame: at 60 fps, 0.1 seconds gives 6 frames and 0.005 seconds
    // gives none.
    const int frames = static_cast<int>(seconds / frameTime_ + 0.5);
    Frames(frames);
}

platform::Scene* TestWorld::Load(const std::string& json, const std::string& name, platform::LoadMode mode) {
    platform::Json doc = platform::Json::parse(json);
    std::vector<platform::LoadProblem> problems;
    platform::Scene* s = platform::SceneLoading::LoadJson(doc, name, mode, &problems, name + ".scene.json");
    // ADD_FAILURE marks the test as failed without ending it, so every problem is reported and the
    // scene pointer is still returned.
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    return s;
}

std::vector<std::string> TestWorld::LoadProblems(const std::string& json, const std::string& name) {
    platform::Json doc = platform::Json::parse(json);
    std::vector<platform::LoadProblem> problems;
    platform::SceneLoading::LoadJson(doc, name, platform::LoadMode::Replace, &problems, name + ".scene.json");
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.path + ": " + p.message);
    return out;
}

platform::SceneObject& ObjectAt(const std::string& path) {
    // "Root/Child/Leaf" splits at the first slash: "Root" is looked up in the engine, "Child/Leaf"
    // below its transform. Without a slash the root itself is returned.
    const auto slash = path.find('/');
    platform::SceneObject* root = platform::Engine::Current().FindSceneObject(path.substr(0, slash));
    if (!root) throw std::runtime_error("no active root for " + path);
    if (slash == std::string::npos) return *root;
    platform::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    if (!t) throw std::runtime_error("no object " + path);
    return t->GetSceneObject();
}

}  // namespace testsupport
