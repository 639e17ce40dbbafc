#pragma once
// A test world: a fresh engine on a manual clock with the standard services
// of a run (InstallRunServices: a temporary data folder, random seed 0, ...)
// and those of the layers the test program links (LayerServices), and a
// capture of the log. Build scenes from JSON text, run frames, read the log.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoading.h"

namespace testsupport {

// The services of a layer above platform/ (the ad framework's:
// ads::InstallAdsServices), installed in every world of a test program after
// the run services, as the `tavrel` run does. A program that links the layer
// registers its installer once, with a namespace-scope object in its own
// support code (tests/ads/AdsLayerServices.cpp,
// tests/game/GameLayerServices.cpp); the platform tests register none.
class LayerServices {
public:
    using Installer = void (*)(platform::Engine&);
    explicit LayerServices(Installer installer);
};

struct WorldOptions {
    double fps = 60.0;
    // A mediation network profile file; empty: the built-in healthy networks.
    std::string networkProfile;
};

class TestWorld {
public:
    explicit TestWorld(double fps = 60.0);
    explicit TestWorld(const WorldOptions& options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    platform::Engine& engine() { return engine_; }
    platform::LogCapture& log() { return log_; }
    const std::string& dataDir() const { return dataDir_; }
    double frameTime() const { return frameTime_; }

    void Frame() { engine_.Step(frameTime_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until `seconds` of unscaled time have passed.
    void Seconds(double seconds);
    // Loads a scene from JSON text; fails the current test on problems.
    platform::Scene* Load(const std::string& json, const std::string& name = "Test",
                          platform::LoadMode mode = platform::LoadMode::Replace);
    // Loads and returns the problems as "path: message" lines (file omitted).
    std::vector<std::string> LoadProblems(const std::string& json, const std::string& name = "Test");

private:
    std::string dataDir_;
    double frameTime_;
    platform::LogCapture log_;
    platform::Engine engine_;
};

// A fresh temporary folder, removed with its contents on destruction.
// The object at `path` ("Root/Child/Leaf") below an active root of the
// running engine; the rest of the path may be inactive. Throws naming the
// missing part.
platform::SceneObject& ObjectAt(const std::string& path);

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testsupport
