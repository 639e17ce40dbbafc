#pragma once
// `tavrel validate [SCENE...]`: what a level designer needs to know before
// a scene ships. Each named scene (none: every scene of the build list) is
// checked:
//   - the scene file loads (the loader's problems, each with file and JSON path);
//   - its references resolve (the loader refuses the scene otherwise);
//   - every activity index of its ActivityManager has a level in the
//     gameplay scene's SceneHandler.Levels that loads this scene, and every
//     level of a SceneHandler names a scene of the build list that has an
//     activity of that index;
//   - every localization term it uses (LocalizedText terms, activity
//     objectives, dialogue sentences, SetInfoTxt and SetTerm arguments)
//     exists in every language;
//   - its baked navigation file, when there is one, matches the scene;
//   - every waypoint route (WayPointGenerator) has waypoints, all set;
//   - no object sits under the floor: nothing is below it, but a floor is
//     above it (level geometry and interface elements are not checked).
// Each problem is one line "FILE: JSON-PATH: message"; the exit status is 0
// when there are none, 1 otherwise.
#include <cstdio>
#include <string>
#include <vector>

namespace app {

struct ValidateStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// The problems found, one line each (also what the command prints).
std::vector<std::string> ValidateScenes(const std::vector<std::string>& scenes);

int ValidateCommand(const std::vector<std::string>& scenes, ValidateStreams streams = {});

}  // namespace app
