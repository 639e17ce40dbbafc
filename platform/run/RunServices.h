#pragma once
// The standard services of a run, created in one place for every owner of an
// engine: the `tavrel` run and the test world call InstallRunServices right
// after constructing the engine, before any scene loads.
//
// Creation order (destruction is the reverse, after every scene has been
// unloaded; see platform/core/Services.h):
//   DataFolder, PrefsService, RandomService, AnalyticsSink, Device,
//   HttpClient, Vibration, NativeDialogs, TenjinSim, FirebaseAnalyticsSim,
//   MaxSdkSim, LevelPlaySdkSim,
//   AudioState, LanguageState, PlayerView, PhysicsWorld, NavigationWorld, AnimationSystem,
//   InputSystem, UiPointerInput, TweenEngine, CameraService, TimelineService.
// So the preference store is flushed after everything that may write to it,
// the analytics sink outlives the simulators that deliver to it, and the
// device outlives the dialogs that open its links.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/HttpSettings.h"

namespace platform {

class Engine;

struct RunServiceOptions {
    // The data folder; empty: DataPath::DefaultPersistentDataPath().
    std::string dataFolder;
    // The preference store; empty: <data folder>/Preferences.db.
    std::string preferencesFile;
    // Keep preferences in memory only (benchmarks, fuzzers).
    bool inMemoryPreferences = false;
    // The seed of the run's random numbers.
    std::uint32_t seed = 0;
    // Where analytics events are written as JSON lines; empty: no file.
    std::string eventsFile;
    // The mediation network profile file (assets/config/networks/*.json);
    // empty: the built-in healthy behaviour.
    std::string networkProfile;
    HttpSettings http;
    // A device profile file read over the built-in phone (screen, memory,
    // installed apps, reachability, ...); empty: the built-in phone.
    std::string deviceProfile;
    // Packages installed on the device besides those of the profile.
    std::vector<std::string> installedApps;
    // The player's answers to native dialogs, {"rate": "RATED", "message":
    // "OK", "yesNo": "none"}; empty: the dialogs' own defaults.
    std::string dialogAnswers;
};

class RunServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates the standard services in `engine` (which must have none of them
// yet). Throws RunServiceError when the events file cannot be opened or the
// network profile is refused (every problem, one per line).
void InstallRunServices(Engine& engine, const RunServiceOptions& options = {});

}  // namespace platform
