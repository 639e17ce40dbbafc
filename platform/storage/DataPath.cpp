#include "platform/storage/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::mutex& PathMutex() {
    static std::mutex mutex;
    return mutex;
}

struct PathState {
    std::string folder;  // empty: default
    bool ensured = false;
};

PathState& State() {
    static PathState state;
    return state;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string DataPath::DefaultPersistentDataPath() {
    // XDG says relative values are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return WithoutTrailingSlash(xdg) + "/tavrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return WithoutTrailingSlash(home) + "/.local/share/tavrel";
    return "tavrel-data";
}

void DataPath::SetPersistentDataPath(const std::string& folder) {
    std::lock_guard lock(PathMutex());
    State().folder = WithoutTrailingSlash(folder);
    State().ensured = false;
}

std::string DataPath::PersistentDataPath() {
    std::lock_guard lock(PathMutex());
    PathState& state = State();
    const std::string folder = state.folder.empty() ? DefaultPersistentDataPath() : state.folder;
    if (!state.ensured) {
        state.ensured = true;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder, error)) {
            Log::Error("Cannot create the data folder " + folder + ": " +
                       (error ? error.message() : std::string("not a folder")));
        }
    }
    return folder;
}

}  // namespace platform
