#pragma once
// The save record: one object graph written whole to the save file. Member
// names, types and order are the file's layout (see SaveLoadData).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/PlayerData.h"
#include "platform/storage/Result.h"

namespace platform {
class SerializedRecord;
}

namespace game {

struct GameData {
    // Index of the activity to play next (level scene and activity, 0-based).
    std::int32_t Activity = 0;
    // Chosen in the activity selection; nothing reads it back.
    std::int32_t SceneIndex = 0;
    // Highest unlocked activity index; activities 0..UnlockActivity are playable.
    std::int32_t UnlockActivity = 0;
    // May be null in a file; readers treat a missing one as 0 coins.
    std::shared_ptr<PlayerData> m_PlayerData = std::make_shared<PlayerData>(0);
    // Carried in the file; the game never reads or writes it.
    bool TaskGenerateFirstTime = false;

    // Field-by-field equality (player data compared by value).
    bool SameValues(const GameData& other) const;

    // The binary record stream of this record.
    platform::Result<std::vector<std::uint8_t>> Serialize() const;
    // Reads a record back. Members missing from the stream keep their
    // defaults and unknown members are ignored; a stream whose root is not a
    // GameData, or whose known members have the wrong type, is refused with
    // the reason.
    static platform::Result<GameData> FromRecord(const platform::SerializedRecord& record);
    static platform::Result<GameData> Deserialize(const std::vector<std::uint8_t>& bytes);
};

}  // namespace game
