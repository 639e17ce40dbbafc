// libFuzzer target for scene files (outside data: authored, but loaded by
// name from disk). Any input must give problems or a scene, never a crash.
// Built by the `fuzz` preset (clang): ./build/fuzz/scene_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the animation and input registries are function
    // statics, torn down at exit before an engine of static lifetime would be.
    static platform::Engine& engine = *new platform::Engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::Json doc;
    platform::LoadProblem problem;
    if (!platform::ParseJsonDocument(text, "fuzz.scene.json", doc, problem)) {
        (void)problem.ToString();
        return 0;
    }
    platform::Scene& staging = engine.CreateStagingScene("Fuzz");
    const auto problems = platform::SceneLoader::Build(doc, "fuzz.scene.json", staging);
    // The messages echo file text (escaped, clipped): build them too.
    for (const auto& p : problems) (void)p.ToString();
    if (problems.empty()) {
        engine.ActivateScene(staging);
        engine.Step(0.0);
    }
    engine.UnloadScene(staging);
    return 0;
}
