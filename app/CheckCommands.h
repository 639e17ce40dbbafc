#pragma once
// `tavrel check-save FILE` and `tavrel check-prefs FILE KEY`: look at a save
// file or a preference store from outside a run, changing nothing. Used by
// scripts/kill-test.sh after each kill.
#include <string>

namespace app {

// Prints "Activity <n> UnlockActivity <n> SceneIndex <n> PlayerCoins <n>"
// and returns 0 when FILE decodes as a save record; otherwise prints why to
// stderr and returns 1.
int CheckSave(const std::string& file);

// Prints "<KEY> <n>" (or "<KEY> none") and returns 0 when FILE is a sound
// preference store; otherwise prints why to stderr and returns 1.
int CheckPrefs(const std::string& file, const std::string& key);

}  // namespace app
