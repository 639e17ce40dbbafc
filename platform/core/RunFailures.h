#pragma once
// Failures a run survives but should not pass off as a clean run: a scene
// that could not be loaded, a save that could not be written, an error the
// engine contained. Whoever owns the engine adds a RunFailures service (not
// driven) when it wants them counted; the code that survives such a failure
// reports it on the current engine, which counts nothing without the service.
// The counts live with the owner, so failures during the engine's own
// teardown (an OnDestroy that throws) are counted too.
#include <array>
#include <cstddef>

#include "platform/core/EngineSystem.h"

namespace platform {

enum class RunFailureKind { SceneLoad, Save, ContainedError };

// "scene load", "save", "contained error".
const char* RunFailureKindName(RunFailureKind kind);

struct RunFailureCounts {
    static constexpr std::size_t kKinds = 3;
    std::array<int, kKinds> counts{};

    int Count(RunFailureKind kind) const { return counts[static_cast<std::size_t>(kind)]; }
    int Total() const;
};

class RunFailures final : public EngineSystem {
public:
    // `counts` must outlive the engine.
    explicit RunFailures(RunFailureCounts& counts) : counts_(counts) {}

    // Counts on the current engine's service, when there is one.
    static void Report(RunFailureKind kind);

    void Add(RunFailureKind kind) { ++counts_.counts[static_cast<std::size_t>(kind)]; }
    const RunFailureCounts& Counts() const { return counts_; }

private:
    RunFailureCounts& counts_;
};

}  // namespace platform
