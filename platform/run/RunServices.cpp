/*
 * Fills an engine with its standard services in one pass, turning the run options into constructor
 * arguments and setup calls. Services added early are held by reference, because later ones are
 * built from them: the data folder gives the default preferences path, the device goes to the
 * dialogs, and the analytics sink goes to the simulators. An option that names an unusable file
 * ends the pass with a RunServiceError, and nothing here removes the services added before that
 * point. The order of the lines is therefore both a construction dependency and, reversed, the
 * order of destruction.
 */
#include "platform/run/RunServices.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioState.h"
#include "platform/camera/CameraService.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/localization/LanguageState.h"
#include "platform/ui/PlayerView.h"
#include "platform/math/RandomService.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Device.h"
#include "platform/storage/FileRead.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/FirebaseAnalyticsSim.h"
#include "platform/sdk/MediationSdkSim.h"
#include "platform/sdk/NativeDialogs.h"
#include "platform/sdk/TenjinSim.h"
#include "platform/sdk/Vibration.h"
#include "platform/storage/DataPath.h"
#include "platform/timeline/TimelineService.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UiPointerInput.h"

namespace platform {

void InstallRunServices(Engine& engine, const RunServiceOptions& options) {
    DataFolder& data = engine.AddService(std::make_unique<DataFolder>(options.dataFolder));
    std::unique_ptr<Preferences> store;
    // The in-memory choice wins: with it set, preferencesFile is ignored and no path is built.
    // Otherwise an explicit file is used as given, and an empty one falls back to the folder's own
    // Path(), not to options.dataFolder, which may itself be empty.
    if (options.inMemoryPreferences) {
        store = Preferences::InMemory();
    } else {
        const std::string file = options.preferencesFile.empty()
                                     ? data.Path() + "/" + Prefs::kDefaultFileName
                                     : options.preferencesFile;
        store = Preferences::Open(file);
    }
    engine.AddService(std::make_unique<PrefsService>(std::move(store)));
    engine.AddService(std::make_unique<RandomService>(options.seed));
    AnalyticsSink& sink = engine.AddService(std::make_unique<AnalyticsSink>());
    // The file is opened before the simulators exist, so whatever they write from their
    // constructors onwards can reach it. An empty option skips the call and leaves the sink
    // without a file.
    if (!options.eventsFile.empty() && !sink.SetEventsFile(options.eventsFile))
        throw RunServiceError("cannot write the events file '" + options.eventsFile + "'");
    Device& device = engine.AddService(std::make_unique<Device>());
    if (!options.deviceProfile.empty() && !device.LoadProfile(options.deviceProfile))
        throw RunServiceError("the device profile '" + options.deviceProfile + "' was refused (see the warning)");
    // Runs after the profile has loaded, so these packages are added on top of the ones it brings.
    for (const std::string& package : options.installedApps) device.InstallApp(package);
    engine.AddService(std::make_unique<HttpClient>(options.http));
    engine.AddService(std::make_unique<Vibration>());
    NativeDialogs& dialogs = engine.AddService(std::make_unique<NativeDialogs>(device));
    if (!options.dialogAnswers.empty()) {
        std::string text;
        // The ReadError tests true on failure and carries the message for the exception; the text
        // is parsed only after a successful read.
        if (ReadError failure = ReadRegularFile(options.dialogAnswers, std::size_t{1} << 16, text))
            throw RunServiceError("cannot read the dialog answers '" + options.dialogAnswers + "': " + failure.message);
        if (!dialogs.LoadAnswersJson(text, options.dialogAnswers))
            throw RunServiceError("the dialog answers '" + options.dialogAnswers + "' were refused (see the warning)");
    }
    TenjinSim& tenjin = engine.AddService(std::make_unique<TenjinSim>(sink));
    engine.AddService(std::make_unique<FirebaseAnalyticsSim>(sink));
    // Stays default-constructed when no profile is named, and both mediation simulators below then
    // take their settings from these defaults.
    NetworkProfiles networks;
    if (!options.networkProfile.empty()) {
        std::vector<std::string> problems;
        auto loaded = LoadNetworkProfiles(options.networkProfile, problems);
        if (!loaded) {
            // The problems are joined into a single exception text, so someone correcting a
            // profile sees them together instead of one per run.
            std::string text = "the network profile was refused:";
            for (const auto& p : problems) text += "\n" + p;
            throw RunServiceError(text);
        }
        networks = std::move(*loaded);
    }
    // Each network draws from its own generator, so one network's traffic
    // does not change the other's outcomes.
    engine.AddService(std::make_unique<MaxSdkSim>(engine, sink, &tenjin, networks.max, options.seed ^ 0x4d415831u));
    engine.AddService(
        std::make_unique<LevelPlaySdkSim>(engine, sink, &tenjin, networks.levelPlay, options.seed ^ 0x4c504c59u));
    engine.AddService(std::make_unique<detail::AudioState>());
    engine.AddService(std::make_unique<detail::LanguageState>());
    engine.AddService(std::make_unique<PlayerView>());
    // The remaining services take no options; those that need others receive the engine itself.
    // Keep new entries in step with the creation order listed in the header.
    PhysicsWorld::Install(engine);
    NavigationWorld::Install(engine);
    engine.AddService(std::make_unique<AnimationSystem>(engine));
    engine.AddService(std::make_unique<InputSystem>(engine));
    engine.AddService(std::make_unique<UiPointerInput>(engine));
    engine.AddService(std::make_unique<detail::TweenEngine>(engine));
    CameraService::Install(engine);
    TimelineService::Install(engine);
}

}  // namespace platform
