/*
 * Appends sound events to the log in the current audio state and answers queries by scanning it,
 * oldest entry first.
 */
#include "platform/audio/AudioLog.h"

#include "platform/audio/AudioState.h"

namespace platform {

const std::vector<AudioLogEntry>& AudioLog::Entries() { return detail::CurrentAudioState().log; }

void AudioLog::Clear() { detail::CurrentAudioState().log.clear(); }

void AudioLog::Record(AudioLogEntry entry) { detail::CurrentAudioState().log.push_back(std::move(entry)); }

// Counts starts, not completed playbacks, and each call walks the whole log.
std::size_t AudioLog::CountPlays(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& e : Entries())
        if ((e.event == AudioEvent::Play || e.event == AudioEvent::OneShot) && e.clip == clip) ++n;
    return n;
}

bool AudioLog::HasPlayed(const std::string& clip) { return CountPlays(clip) > 0; }

const AudioLogEntry* AudioLog::Last() {
    const auto& entries = Entries();
    // The pointer refers into the vector, so the next Record or Clear may invalidate it; copy the
    // entry to keep it.
    return entries.empty() ? nullptr : &entries.back();
}

const char* AudioEventName(AudioEvent event) {
    switch (event) {
        case AudioEvent::Play: return "Play";
        case AudioEvent::OneShot: return "OneShot";
        case AudioEvent::Stop: return "Stop";
        case AudioEvent::Pause: return "Pause";
        case AudioEvent::UnPause: return "UnPause";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace platform
