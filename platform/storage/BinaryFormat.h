#pragma once
// Layout of the binary record stream (all integers little-endian):
//
//   stream  := magic "TVSR" (4 bytes), version u16, record
//   record  := typeName:string, member*, u8 0 (end of record)
//   member  := tag:u8 (a ValueType), name:string, payload(tag)
//   string  := length:u32, bytes (UTF-8, not terminated)
//   payload := bool u8 (0 or 1) | int32 4 bytes | int64 8 bytes |
//              float 4 bytes (IEEE bits) | double 8 bytes | string |
//              record | list | null (nothing)
//   list    := elementTag:u8, count:u32, payload(elementTag) * count
//
// Lists hold values of one type without names; a list of records holds
// records, a list of lists holds lists (each with its own element type).
// Null is not a list element type. Nothing may follow the root record.
#include <cstddef>
#include <cstdint>

namespace platform::detail {

inline constexpr std::uint8_t kStreamMagic[4] = {'T', 'V', 'S', 'R'};
inline constexpr std::uint16_t kStreamVersion = 1;
inline constexpr std::size_t kStreamHeaderSize = 6;
inline constexpr std::uint8_t kEndOfRecordTag = 0;

// Reader limits: well above anything the game writes, low enough that a
// hostile stream cannot exhaust memory or the stack.
inline constexpr std::size_t kMaxNameLength = 1024;
inline constexpr std::size_t kMaxStringLength = std::size_t{16} << 20;
inline constexpr int kMaxNestingDepth = 64;
inline constexpr std::size_t kMaxValueCount = 1'000'000;

}  // namespace platform::detail
