#pragma once
// Assets packed with the app (scene files, templates, animation controllers,
// timelines, localization, config, resources), under one root folder.
//
// Asset names come from scene files, which are outside data: a name is
// accepted only when it is relative, made of plain path segments (letters,
// digits, space, '_', '-', '.') and has no "." or ".." segment, so it can never
// point outside the asset root.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace platform {

// Base of loaded assets; shared, immutable once loaded.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class Assets {
public:
    // Default: $TAVREL_ASSETS, else the source tree's assets folder.
    static std::string Root();
    static void SetRoot(const std::string& root);
    static bool IsSafeName(const std::string& name);
    // <root>/<folder>/<name><extension>, or "" when the name is unsafe.
    static std::string PathOf(const std::string& folder, const std::string& name, const std::string& extension);
    // Reads a whole asset file. Anything but a regular file (a pipe, a
    // folder) or a file above kMaxFileBytes is refused with a reason in
    // `error`; the read never blocks.
    static bool ReadText(const std::string& path, std::string& out, std::string& error);
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

    // Loaders by asset type. A loader returns nullptr and fills `error` on failure.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& name, std::string& error)>;
    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        std::lock_guard lock(Mutex());
        Loaders()[std::type_index(typeid(T))] = [loader](const std::string& n, std::string& e) -> std::shared_ptr<Asset> {
            return loader(n, e);
        };
    }
    // Loads (or returns the cached) asset of type T by name.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name, std::string& error) {
        return std::dynamic_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), name, error));
    }
    // Puts an asset into the cache under its name (tests, generated assets).
    template <class T>
    static void Put(std::shared_ptr<T> asset) {
        std::lock_guard lock(Mutex());
        Cache()[{std::type_index(typeid(T)), asset->GetName()}] = asset;
    }
    static bool HasLoader(std::type_index type);
    static void ClearCache();
    static std::shared_ptr<Asset> LoadAny(std::type_index type, const std::string& name, std::string& error);

private:
    using AnyLoader = std::function<std::shared_ptr<Asset>(const std::string&, std::string&)>;
    static std::map<std::type_index, AnyLoader>& Loaders();
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Cache();
    static std::recursive_mutex& Mutex();
};

}  // namespace platform
