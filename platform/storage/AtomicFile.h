#pragma once
// Whole-file replacement that a crash or power cut cannot leave half done:
// the bytes go to a temporary file in the same folder, are flushed to the
// disk, and the temporary file is renamed over the target (an atomic step on
// POSIX file systems); then the folder itself is flushed so the rename
// survives too. Readers see the old file or the new one, never a mix.
//
// Temporary files are named "<target>.tmp-XXXXXX" with a unique random
// part (created exclusively, so two writers never share one) and are locked
// while written. A process killed mid-write leaves its temporary file behind
// unlocked; RemoveStaleTemporaries deletes those at the next start.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/FileRead.h"
#include "platform/storage/Result.h"

namespace platform {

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

    // Removes the temporary files a killed writer of `path` left in its
    // folder: only regular files named like this writer's temporaries of
    // this very target, and only those no live writer holds. Returns how
    // many were removed; failures are logged and skipped.
    static int RemoveStaleTemporaries(const std::string& path);

    // How many writes have failed in this process since the start (or the
    // last reset): a run can tell that something it meant to keep was not kept.
    static int FailedWriteCount();
    static void ResetFailedWriteCount();

    // Test hook: makes the next writes stop right before the rename, as a
    // crash there would (the temporary file is left behind, the target is
    // untouched) and fail. Off by default.
    static void SimulateCrashBeforeRenameForTesting(bool enabled);
};

// ReadRegularFile as a Result (see FileRead.h).
Result<Bytes> ReadFile(const std::string& path, std::size_t maxBytes = std::size_t{256} << 20);

}  // namespace platform
