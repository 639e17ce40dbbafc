/*
 * Works out which folder holds the app's data and creates it when it is first asked for. The
 * static DataPath calls forward to the current engine's DataFolder, which keeps the chosen folder
 * and whether creation has been tried.
 */
#include "platform/storage/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Stops at one character so that "/" survives; "/data//" becomes "/data".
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
    // With neither variable usable, the folder is relative to the process's working directory.
    return "tavrel-data";
}

DataFolder::DataFolder(const std::string& folder) : folder_(WithoutTrailingSlash(folder)) {}

void DataFolder::Set(const std::string& folder) {
    folder_ = WithoutTrailingSlash(folder);
    // The new folder has not been created yet, so the next Path call must try again.
    ensured_ = false;
}

std::string DataFolder::Path() {
    const std::string folder = folder_.empty() ? DataPath::DefaultPersistentDataPath() : folder_;
    if (!ensured_) {
        // Set before the attempt, so a failure is logged once and not on each call.
        ensured_ = true;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // The second test runs only if creation gave no error, so it cannot overwrite that error's
        // message.
        if (error || !std::filesystem::is_directory(folder, error)) {
            Log::Error("Cannot create the data folder " + folder + ": " +
                       (error ? error.message() : std::string("not a folder")));
        }
    }
    return folder;
}

void DataPath::SetPersistentDataPath(const std::string& folder) { Engine::Current().Service<DataFolder>().Set(folder); }

std::string DataPath::PersistentDataPath() { return Engine::Current().Service<DataFolder>().Path(); }

}  // namespace platform
