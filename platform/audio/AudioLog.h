#pragma once
// The headless audio back end: a record of every sound started, stopped or
// paused, for tests and scripted runs. One log per engine (reset when a new
// engine is made). Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class AudioEvent { Play, OneShot, Stop, Pause, UnPause };

struct AudioLogEntry {
    AudioEvent event = AudioEvent::Play;
    std::string clip;          // clip name, "" when the source had none
    std::string source;        // the source object's path
    std::int64_t sourceId = 0; // the AudioSource's instance id
    float volume = 1.0f;       // source volume x one-shot scale, 0 when muted (0..1)
    float heardVolume = 1.0f;  // volume x master volume (what the listener hears)
    float pitch = 1.0f;
    bool loop = false;
    double time = 0.0;         // unscaled seconds since start
    bool oneShot() const { return event == AudioEvent::OneShot; }
};

class AudioLog {
public:
    static const std::vector<AudioLogEntry>& Entries();
    static void Clear();
    static void Record(AudioLogEntry entry);
    // Play and one-shot entries of the clip.
    static std::size_t CountPlays(const std::string& clip);
    static bool HasPlayed(const std::string& clip);
    // The last entry, nullptr when empty.
    static const AudioLogEntry* Last();
};

const char* AudioEventName(AudioEvent event);

}  // namespace platform
