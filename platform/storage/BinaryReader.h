#pragma once
// Reads a binary record stream (layout in BinaryFormat.h) into a tree.
// The input is untrusted: every length, count and tag is checked against
// the bytes that are left and the limits in BinaryFormat.h, so damaged or
// hostile input gives an error text naming the byte offset, never a crash,
// an out-of-bounds read or an outsized allocation.
#include <cstdint>
#include <span>

#include "platform/storage/Result.h"
#include "platform/storage/SerializedRecord.h"

namespace platform {

class BinaryReader {
public:
    static Result<SerializedRecord> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace platform
