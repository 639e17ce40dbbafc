/*
 * Turns asset names into paths under one root folder and loads assets through loaders registered
 * by type. LoadAny answers from the cache if it can; otherwise it checks the name, runs the loader
 * and caches a successful result by type and name. The root has its own mutex, while loaders and
 * cache share a recursive one. Changing the root empties the cache, so later loads run their
 * loaders again.
 */
#include "platform/core/Assets.h"

#include <cstdlib>
#include <mutex>

#include "platform/storage/FileRead.h"

#include "platform/core/MessageText.h"

namespace platform {
namespace {
std::string& RootSlot() {
    static std::string root;
    return root;
}
// Engines on several threads resolve asset paths.
std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

std::string Assets::Root() {
    std::lock_guard lock(RootMutex());
    std::string& r = RootSlot();
    // Empty means not chosen yet, so the environment is read on first use and again after
    // SetRoot(""). An empty variable counts as unset.
    if (r.empty()) {
        const char* env = std::getenv("TAVREL_ASSETS");
        r = (env && *env) ? env : std::string(TAVREL_SOURCE_DIR) + "/assets";
    }
    return r;
}

void Assets::SetRoot(const std::string& root) {
    {
        // Released before ClearCache takes the other mutex. A loader calling Root() locks the two
        // in the opposite order, so holding both here could deadlock.
        std::lock_guard lock(RootMutex());
        RootSlot() = root;
    }
    ClearCache();
}

bool Assets::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A leading, trailing or doubled slash shows up as an empty segment: "ui/main" passes,
        // "/main" and "ui//main" do not.
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char ch : seg) {
            const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                            ch == ' ' || ch == '_' || ch == '-' || ch == '.';
            if (!ok) return false;
        }
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::string Assets::PathOf(const std::string& folder, const std::string& name, const std::string& extension) {
    if (!IsSafeName(name)) return {};
    return Root() + "/" + folder + "/" + name + extension;
}

bool Assets::ReadText(const std::string& path, std::string& out, std::string& error) {
    if (ReadError failure = ReadRegularFile(path, kMaxFileBytes, out)) {
        error = std::move(failure.message);
        return false;
    }
    return true;
}

// Built on first call, so loaders can be registered during static initialisation.
std::map<std::type_index, Assets::AnyLoader>& Assets::Loaders() {
    static std::map<std::type_index, AnyLoader> loaders;
    return loaders;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Assets::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    return cache;
}

// Recursive because LoadAny holds it while a loader runs, and that loader may load further assets
// on the same thread.
std::recursive_mutex& Assets::Mutex() {
    static std::recursive_mutex m;
    return m;
}

bool Assets::HasLoader(std::type_index type) {
    std::lock_guard lock(Mutex());
    return Loaders().count(type) > 0;
}

void Assets::ClearCache() {
    std::lock_guard lock(Mutex());
    // Drops only the cache's references; assets still held elsewhere live on.
    Cache().clear();
}

std::shared_ptr<Asset> Assets::LoadAny(std::type_index type, const std::string& name, std::string& error) {
    std::lock_guard lock(Mutex());
    auto key = std::make_pair(type, name);
    auto hit = Cache().find(key);
    if (hit != Cache().end()) return hit->second;
    if (!IsSafeName(name)) {
        error = "'" + Echo(name) + "' is not a valid asset name";
        return nullptr;
    }
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) {
        error = "no loader for assets of this type";
        return nullptr;
    }
    std::shared_ptr<Asset> asset = loader->second(name, error);
    // Failures are not cached, so the next request tries again.
    if (!asset) return nullptr;
    asset->SetName(name);
    Cache()[key] = asset;
    return asset;
}

}  // namespace platform
