/*
 * Decodes a save file or looks up one preference key and prints the result as a line on stdout,
 * with problems going to stderr and a return value of 1.
 */
#include "app/CheckCommands.h"

#include <cstdio>
#include <optional>

#include "game/core/GameData.h"
#include "game/core/SaveLoadData.h"
#include "platform/prefs/Preferences.h"
#include "platform/storage/FileRead.h"

namespace app {

int CheckSave(const std::string& file) {
    platform::Bytes bytes;
    // The read is given the save code's own size limit, and the returned error tests true on
    // failure.
    if (platform::ReadError error = platform::ReadRegularFile(file, game::SaveLoadData::kMaxFileBytes, bytes)) {
        std::fprintf(stderr, "tavrel: %s\n", error.message.c_str());
        return 1;
    }
    auto data = game::GameData::Deserialize(bytes);
    if (!data) {
        std::fprintf(stderr, "tavrel: %s does not decode: %s\n", file.c_str(), data.ErrorText().c_str());
        return 1;
    }
    // A record without player data prints 0 coins.
    std::printf("Activity %d UnlockActivity %d SceneIndex %d PlayerCoins %d\n", data->Activity, data->UnlockActivity,
                data->SceneIndex, data->m_PlayerData ? data->m_PlayerData->PlayerCoins : 0);
    return 0;
}

int CheckPrefs(const std::string& file, const std::string& key) {
    std::optional<int> value;
    const std::string problem = platform::Preferences::Inspect(file, key, value);
    if (!problem.empty()) {
        std::fprintf(stderr, "tavrel: preference store %s: %s\n", file.c_str(), problem.c_str());
        return 1;
    }
    // An empty value with no problem text is a normal answer: it prints none and still returns 0.
    if (value) {
        std::printf("%s %d\n", key.c_str(), *value);
    } else {
        std::printf("%s none\n", key.c_str());
    }
    return 0;
}

}  // namespace app
