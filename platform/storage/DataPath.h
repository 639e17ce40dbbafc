#pragma once
// The app's private data folder: where saves, preferences and caches live.
// A process setting; by default the user's data folder,
// $XDG_DATA_HOME/tavrel or ~/.local/share/tavrel. Thread-safe.
#include <string>

namespace platform {

class DataPath {
public:
    // Replaces the folder for the rest of the run (tests, `tavrel run --data`).
    // An empty text goes back to the default.
    static void SetPersistentDataPath(const std::string& folder);
    // The folder, without a trailing slash; created (with its parents) on
    // first use after each change. A folder that cannot be created is
    // reported in the log once and still returned, so later writes fail with
    // their own errors.
    static std::string PersistentDataPath();
    // The folder used when none is set.
    static std::string DefaultPersistentDataPath();
};

}  // namespace platform
