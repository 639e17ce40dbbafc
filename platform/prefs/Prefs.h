#pragma once
// The process-wide preference store, as static calls (the game's and the ad
// framework's stored settings). Until Open is called, the first use opens
// "Preferences.db" in the app's data folder. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

namespace platform {

class Prefs {
public:
    // Replaces the current store with the one at `path`; false when it fell
    // back to memory.
    static bool Open(const std::string& path);
    // Uses `store` from now on (owned). nullptr closes the current store.
    static void Use(std::unique_ptr<Preferences> store);
    static Preferences& Current();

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
