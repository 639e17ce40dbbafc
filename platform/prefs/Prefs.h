#pragma once
// The preference store of the current engine, as static calls (the game's
// and the ad framework's stored settings). The store is held by the engine
// service PrefsService, which its creator opens (InstallRunServices: the run
// opens "Preferences.db" in its data folder, the test world in its temporary
// one). Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

namespace platform {

// The engine service that owns a run's preference store; the store can be
// reopened or replaced during the run.
class PrefsService {
public:
    explicit PrefsService(std::unique_ptr<Preferences> store);
    // Replaces the store with the one at `path`; false when it fell back to memory.
    bool Open(const std::string& path);
    // Uses `store` from now on. nullptr closes the current store.
    void Use(std::unique_ptr<Preferences> store) { store_ = std::move(store); }
    // The store; std::logic_error when it was closed.
    Preferences& Store();

private:
    std::unique_ptr<Preferences> store_;
};

class Prefs {
public:
    // Replaces the current engine's store with the one at `path`; false when
    // it fell back to memory.
    static bool Open(const std::string& path) { return Service().Open(path); }
    // Uses `store` from now on (owned). nullptr closes the current store.
    static void Use(std::unique_ptr<Preferences> store) { Service().Use(std::move(store)); }
    // The current engine's store; MissingServiceError without PrefsService.
    static Preferences& Current() { return Service().Store(); }
    static PrefsService& Service();

    static int GetInt(std::string_view key, int fallback = 0) { return Current().GetInt(key, fallback); }
    static float GetFloat(std::string_view key, float fallback = 0.0f) { return Current().GetFloat(key, fallback); }
    static std::string GetString(std::string_view key, std::string_view fallback = {}) {
        return Current().GetString(key, fallback);
    }
    static bool SetInt(std::string_view key, int value) { return Current().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Current().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) { return Current().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static bool DeleteKey(std::string_view key) { return Current().DeleteKey(key); }
    static bool DeleteAll() { return Current().DeleteAll(); }

    static constexpr const char* kDefaultFileName = "Preferences.db";
};

}  // namespace platform
