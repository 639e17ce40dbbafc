#pragma once
// The player's part of the save record.
#include <cstdint>

namespace game {

struct PlayerData {
    // Coin balance; negative only if spent below zero (nothing prevents it).
    std::int32_t PlayerCoins = 0;

    PlayerData() = default;
    explicit PlayerData(int Coins) : PlayerCoins(Coins) {}

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace game
