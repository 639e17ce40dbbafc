#pragma once
// The app's private data folder: where saves, preferences and caches live.
// Each engine has its own (the engine service DataFolder, set by whoever
// creates the engine: `tavrel run --data`, the test world's temporary
// folder); by default the user's data folder, $XDG_DATA_HOME/tavrel or
// ~/.local/share/tavrel. Main thread of that engine.
#include <string>

namespace platform {

// The engine service behind DataPath.
class DataFolder {
public:
    // An empty text means the default folder.
    explicit DataFolder(const std::string& folder = {});
    void Set(const std::string& folder);
    // See DataPath::PersistentDataPath.
    std::string Path();

private:
    std::string folder_;  // empty: default
    bool ensured_ = false;
};

class DataPath {
public:
    // Replaces the current engine's folder for the rest of its run. An empty
    // text goes back to the default.
    static void SetPersistentDataPath(const std::string& folder);
    // The folder, without a trailing slash; created (with its parents) on
    // first use after each change. A folder that cannot be created is
    // reported in the log once and still returned, so later writes fail with
    // their own errors. MissingServiceError when the engine has no DataFolder.
    static std::string PersistentDataPath();
    // The folder used when none is set.
    static std::string DefaultPersistentDataPath();
};

}  // namespace platform
