#pragma once
// Whole-file replacement that a crash or power cut cannot leave half done:
// the bytes go to a temporary file in the same folder, are flushed to the
// disk, and the temporary file is renamed over the target (an atomic step on
// POSIX file systems); then the folder itself is flushed so the rename
// survives too. Readers see the old file or the new one, never a mix.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/Result.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

struct AtomicWriteOptions {
    // false skips both fsyncs: still atomic for other processes, but not
    // durable across power loss. For benchmarks only.
    bool flush = true;
};

class AtomicFile {
public:
    static Result<void> Write(const std::string& path, std::span<const std::uint8_t> bytes,
                              AtomicWriteOptions options = {});
    static Result<void> Write(const std::string& path, std::string_view text,
                              AtomicWriteOptions options = {});

    // Test hook: makes the next writes stop right before the rename, as a
    // crash there would (the temporary file is left behind, the target is
    // untouched) and fail. Off by default.
    static void SimulateCrashBeforeRenameForTesting(bool enabled);
};

// Reads a whole regular file. Files larger than `maxBytes` are refused
// rather than loaded (outside data may be anything).
Result<Bytes> ReadFile(const std::string& path, std::size_t maxBytes = std::size_t{256} << 20);

}  // namespace platform
