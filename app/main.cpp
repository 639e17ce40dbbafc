// tavrel: the game's executable. `tavrel run` plays headless on a manual
// clock (deterministic); see README.md for the options.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CheckCommands.h"
#include "app/FrontEnd.h"
#include "app/RunCommand.h"
#include "app/ValidateCommand.h"
#include "game/story/GenerateColliders.h"
#include "platform/navigation/SceneNavigation.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

// Declares seven subcommands, each with options bound to local variables, parses the command line
// into them, then hands over to the one function that carries out the chosen subcommand. That
// function's result becomes the exit status.
int main(int argc, char** argv) {
    CLI::App app{"Tavrel: a third-person prison stealth game, headless front end"};
    // Exactly one subcommand must be given. The dispatch below relies on this, since it acts on
    // the first one it finds parsed.
    app.require_subcommand(1);

    // The options below hold references to these fields and write to them during parsing, so the
    // struct must stay in scope until then. A field whose option is absent keeps its default.
    app::RunOptions run;
    CLI::App* runCmd = app.add_subcommand("run", "Play a scene headless on a fixed step and print the log");
    runCmd->add_option("--scene", run.scene, "Scene name (default: the first scene of the build list)");
    runCmd->add_option("--data-dir", run.dataDir, "The app's private data folder (default: the user's data folder)");
    runCmd->add_option("--assets", run.assets, "Asset folder (default: the source tree's assets)");
    auto* secondsOpt = runCmd->add_option("--seconds", run.seconds, "Stop after this many seconds of play");
    // Giving both --seconds and --frames is a parse error, so there is no question of which limit
    // wins. Both option pointers are kept because their counts are read after parsing.
    auto* framesOpt = runCmd->add_option("--frames", run.frames, "Stop after this many frames")->excludes(secondsOpt);
    // The range includes both ends. A rate of 0, which has no finite frame time, is refused during
    // parsing, before a run can start.
    runCmd->add_option("--fps", run.fps, "Frames per second of the manual clock")->check(CLI::Range(1.0, 1000.0));
    // The pointer is kept so that an explicit "--seed 0" can be told from no seed at all, which
    // the value alone cannot show.
    auto* seedOpt = runCmd->add_option("--seed", run.seed, "Seed of the random service (default: a recording's own, else 0)");
    runCmd->add_option("--press", run.presses, "Click the UI button at object PATH at S seconds (PATH@S)");
    runCmd->add_option("--input", run.inputFile, "Input timeline file (axes, buttons, touches); a recording replays its own seed, scene and frames");
    runCmd->add_option("--input-on", run.inputOn,
                       "Play the input timeline FILE each time scene SCENE has loaded (SCENE:FILE, repeatable)");
    runCmd->add_option("--record", run.recordFile, "Record the run's input, seed and frame times as an input timeline FILE");
    runCmd->add_option("--state", run.stateFile, "Write the end state's detailed digest to FILE");
    runCmd->add_option("--watch", run.watches, "Log the position of the object at PATH every second, or with PATH:Component.field a reflected field every second and when it changes");
    runCmd->add_option("--until-log", run.untilLog, "Stop at the first log line containing TEXT");
    runCmd->add_option("--events", run.eventsFile, "Write analytics and ad decisions as JSON lines to FILE");
    runCmd->add_option("--networks", run.networksFile,
                       "Ad network profile (assets/config/networks/*.json); default: healthy built-in behaviour");
    runCmd->add_flag("--quiet", run.quiet, "Print only warnings and errors");
    runCmd->add_option("--screenshot", run.screenshots, "Draw the frame at S seconds offscreen into FILE.png (S:FILE)");
    runCmd->add_option("--size", run.screenshotSize, "Pixels of the screenshots, WxH (default 1280x720)");
    runCmd->add_option("--device", run.deviceProfile, "Device profile file (screen, memory, installed apps, network)");
    runCmd->add_option("--installed-app", run.installedApps, "A package installed on the device (repeatable)");
    runCmd->add_option("--dialogs", run.dialogAnswers,
                       "Native dialog answers file, e.g. {\"rate\": \"RATED\", \"message\": \"OK\"}");
    runCmd->add_option("--promo", run.promoDir, "Local promotion set for the in-house slots (default: the build's sample set)");

    // Most play options fill the nested run options, the same structure the run subcommand uses.
    // Only the window size, the duration and the phone flag belong to play itself.
    app::PlayOptions play;
    CLI::App* playCmd = app.add_subcommand("play", "Play a scene in a window in real time (keyboard, mouse, touch)");
    playCmd->add_option("--scene", play.run.scene, "Scene name (default: the first scene of the build list)");
    // This sets the window's size, while the option of the same name under run sets the size of
    // the screenshots.
    playCmd->add_option("--size", play.size, "Window size in pixels, WxH (default 1280x720)");
    playCmd->add_option("--data-dir", play.run.dataDir, "The app's private data folder");
    playCmd->add_option("--assets", play.run.assets, "Asset folder (default: the source tree's assets)");
    playCmd->add_option("--seed", play.run.seed, "Seed of the random service");
    playCmd->add_option("--seconds", play.seconds, "Close the window after this many seconds of play");
    playCmd->add_flag("--phone", play.phone, "The mouse acts as a finger (the HUD's joystick and buttons)");
    playCmd->add_option("--record", play.run.recordFile, "Write the session's input, seed and frame times as an input timeline FILE");
    playCmd->add_option("--state", play.run.stateFile, "Write the end state's detailed digest to FILE");
    playCmd->add_option("--input", play.run.inputFile, "Input timeline file: a hand-written one plays in the window; without a display, the timeline to play headless");
    playCmd->add_option("--press", play.run.presses, "Click the UI button at object PATH at S seconds (PATH@S)");
    playCmd->add_option("--input-on", play.run.inputOn,
                        "Play the input timeline FILE each time scene SCENE has loaded (SCENE:FILE, repeatable)");

    // Positional arguments are filled in the order they are declared, so the file to read comes
    // before the file to write. Swapping the two declarations below would swap their roles on the
    // command line.
    std::string genIn, genOut;
    CLI::App* genCmd = app.add_subcommand(
        "generate-colliders", "Authoring: write a copy of a scene file with mesh colliders added (a new file)");
    genCmd->add_option("input", genIn, "Scene file to read")->required();
    genCmd->add_option("output", genOut, "New scene file to write (*.scene.json; must not exist)")->required();

    // check-save and check-prefs share checkFile. They cannot overwrite each other's value,
    // because only one subcommand is accepted per command line.
    std::string checkFile, checkKey;
    CLI::App* checkSaveCmd =
        app.add_subcommand("check-save", "Tell whether a save file decodes, and print its record (changes nothing)");
    checkSaveCmd->add_option("file", checkFile, "Save file to check")->required();
    CLI::App* checkPrefsCmd = app.add_subcommand(
        "check-prefs", "Tell whether a preference store is sound, and print one integer key (changes nothing)");
    checkPrefsCmd->add_option("file", checkFile, "Preference store to check")->required();
    checkPrefsCmd->add_option("key", checkKey, "Integer key to print")->required();

    std::string bakeScene;
    CLI::App* bakeCmd = app.add_subcommand(
        "bake-navmesh", "Authoring: build a scene's navigation and write it beside the scene (assets/scenes/NAME.nav)");
    bakeCmd->add_option("scene", bakeScene, "Scene name")->required();

    // Stays empty when no scene is named, which ValidateCommand takes to mean every scene of the
    // build list.
    std::vector<std::string> validateScenes;
    CLI::App* validateCmd = app.add_subcommand(
        "validate", "Check scenes as a level designer needs (loads, references, levels, terms, navigation, routes, floors)");
    validateCmd->add_option("scenes", validateScenes, "Scene names (default: every scene of the build list)");

    // On a parse error or a help request this macro prints the text and returns from main.
    // Everything below can therefore rely on complete, checked arguments, and help still works
    // when a type registration was refused.
    CLI11_PARSE(app, argc, argv);
    // Registrations run before main and cannot report; a refused one means a
    // scene could build the wrong type, so nothing runs.
    if (const auto& refused = platform::TypeRegistry::RegistrationErrors(); !refused.empty()) {
        // Prints every refusal before leaving, so that one start shows them all.
        for (const auto& e : refused) std::fprintf(stderr, "tavrel: type registration refused: %s\n", e.c_str());
        return 1;
    }
    if (checkSaveCmd->parsed()) return app::CheckSave(checkFile);
    if (checkPrefsCmd->parsed()) return app::CheckPrefs(checkFile, checkKey);
    if (validateCmd->parsed()) return app::ValidateCommand(validateScenes);
    if (runCmd->parsed()) {
        // Option counts are known only after parsing, so these two flags are set here and not with
        // the options. With "--seed 0" the count is 1 and seedGiven is true; without the option it
        // is false.
        run.seedGiven = seedOpt->count() > 0;
        // Either limit counts as a given length, even when its value equals the default.
        run.lengthGiven = secondsOpt->count() > 0 || framesOpt->count() > 0;
        return app::Run(run);
    }
    if (playCmd->parsed()) return app::Play(play);
    if (genCmd->parsed()) {
        // The log keeps a pointer to this local sink, so the sink must be removed before the block
        // ends. That is why the result is stored first and returned only after the removal.
        platform::ConsoleLogSink console;
        platform::Log::AddSink(&console);
        const int rc = game::GenerateCollidersCommand(genIn, genOut);
        platform::Log::RemoveSink(&console);
        return rc;
    }
    if (bakeCmd->parsed()) {
        // The same order applies as for the colliders: add the sink, run the command, remove the
        // sink, then return the stored result.
        platform::ConsoleLogSink console;
        platform::Log::AddSink(&console);
        const int rc = platform::BakeNavigationCommand(bakeScene);
        platform::Log::RemoveSink(&console);
        return rc;
    }
    // Each of the seven subcommands returns above. This line is reached only if another is
    // declared without a branch of its own, and 2 keeps that case apart from the 1 returned for
    // refused registrations.
    return 2;
}
