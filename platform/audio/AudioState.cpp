/*
 * Resolves the state through the current engine on each call, never caching it.
 */
#include "platform/audio/AudioState.h"

#include "platform/core/Engine.h"

namespace platform::detail {

AudioState& CurrentAudioState() { return Engine::Current().Service<AudioState>(); }

}  // namespace platform::detail
