#pragma once
// Internal: the listener settings and the audio log of the current engine.
// They are a service of the engine, so each engine (each test world, each app
// start) starts from the defaults.
#include <vector>

#include "platform/audio/AudioLog.h"
#include "platform/core/EngineSystem.h"

namespace platform::detail {

struct AudioState final : EngineSystem {
    float volume = 1.0f;
    bool paused = false;
    std::vector<AudioLogEntry> log;
};

// The current engine's state; a process-wide fallback when no engine runs.
AudioState& CurrentAudioState();

}  // namespace platform::detail
