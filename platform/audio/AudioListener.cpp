/*
 * Reads and writes the master volume and pause flag in the current audio state, so the component
 * itself holds no data and describes no fields.
 */
#include "platform/audio/AudioListener.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioState.h"

namespace platform {

float AudioListener::GetVolume() { return detail::CurrentAudioState().volume; }

void AudioListener::SetVolume(float volume) {
    // Clamping would let NaN through, hence the finite test; 1.5 becomes 1, but infinity becomes
    // 0.
    detail::CurrentAudioState().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioListener::GetPause() { return detail::CurrentAudioState().paused; }

void AudioListener::SetPause(bool paused) { detail::CurrentAudioState().paused = paused; }

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}

}  // namespace platform

using platform::AudioListener;
TAVREL_REGISTER_COMPONENT(AudioListener)
