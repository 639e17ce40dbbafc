#pragma once
// Internal: the listener settings and the audio log of one engine, an engine
// service (created by InstallRunServices), so each engine (each test world,
// each app start) starts from the defaults.
#include <vector>

#include "platform/audio/AudioLog.h"

namespace platform::detail {

struct AudioState {
    float volume = 1.0f;
    bool paused = false;
    std::vector<AudioLogEntry> log;
};

// The current engine's state; MissingServiceError when it has none.
AudioState& CurrentAudioState();

}  // namespace platform::detail
