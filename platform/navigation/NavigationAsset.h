#pragma once
// The baked navigation file of a scene, assets/scenes/<Name>.nav, written by
// `tavrel bake-navmesh`. Little-endian binary:
//   "TVNV", version (u32), input checksum (u64), payload checksum (u64),
//   payload size (u64), payload.
// The payload is NavigationData (grid, sizes, then per tile its polygon and
// detail tables, each preceded by its count). The file is outside data: every
// count is checked against the bytes left before anything is allocated, and
// the result is validated as a whole (NavigationData::Validate).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/NavigationData.h"

namespace platform {

inline constexpr std::uint32_t kNavigationAssetVersion = 1;
// Larger files are refused unread.
inline constexpr std::size_t kNavigationAssetMaxBytes = 256u * 1024u * 1024u;
inline constexpr std::size_t kNavigationAssetHeaderBytes = 4 + 4 + 8 + 8 + 8;

std::vector<std::uint8_t> WriteNavigationAsset(const NavigationData& data);
// False with `error` on any problem; `out` is untouched then.
bool ReadNavigationAsset(const std::uint8_t* bytes, std::size_t size, NavigationData& out, std::string& error);
// The checksum the header carries for a payload (FNV-1a, 64 bits).
std::uint64_t NavigationPayloadChecksum(const std::uint8_t* payload, std::size_t size);

// assets/scenes/<scene>.nav, or "" for a name that is not a plain asset name.
std::string NavigationAssetPath(const std::string& sceneName);
bool SaveNavigationAssetFile(const std::string& path, const NavigationData& data, std::string& error);
// False with `error` when the file is missing, unreadable or refused.
bool LoadNavigationAssetFile(const std::string& path, NavigationData& out, std::string& error);

}  // namespace platform
