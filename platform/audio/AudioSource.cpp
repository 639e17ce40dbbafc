/*
 * Simulates playback of one clip per source and logs each change of state. Play, Pause, UnPause
 * and Stop move two flags and a position, Update advances the position and ends or wraps the clip,
 * and one-shots are logged without touching that state. The paused flag is set only while the
 * playing flag is, and both stay set during a pause.
 */
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

namespace platform {

void AudioSource::Log(AudioEvent event, const std::shared_ptr<AudioClip>& c, float volumeScale) const {
    AudioLogEntry e;
    e.event = event;
    e.clip = c ? c->GetName() : std::string();
    e.source = GetSceneObject().Path();
    e.sourceId = GetInstanceID();
    // The product is clamped, not each factor: volume 0.8 with scale 2 gives 1.6 and is logged as
    // 1.
    e.volume = mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f);
    e.heardVolume = e.volume * AudioListener::GetVolume();
    e.pitch = pitch;
    e.loop = loop && event == AudioEvent::Play;
    e.time = Time::UnscaledTime();
    AudioLog::Record(std::move(e));
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;  // a disabled source is silent
    // Without a clip the call is still logged, with an empty name, but nothing starts. Calling
    // Play on a playing or paused source restarts it from 0.
    playing_ = clip != nullptr;
    paused_ = false;
    time_ = 0.0f;
    Log(AudioEvent::Play, clip, 1.0f);
}

void AudioSource::Stop() {
    // Stopping an idle source adds no log entry.
    if (!playing_ && !paused_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    Log(AudioEvent::Stop, clip, 1.0f);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Log(AudioEvent::Pause, clip, 1.0f);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Log(AudioEvent::UnPause, clip, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    if (!IsActiveAndEnabled() || !oneShotClip) return;
    Log(AudioEvent::OneShot, oneShotClip, volumeScale);
}

void AudioSource::SetVolume(float v) { volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Resets the same state as Stop but writes no Stop entry to the log.
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::Update() {
    if (!playing_ || paused_ || !clip) return;
    // Returning before the position moves lets the clip resume where it was once the listener is
    // unpaused.
    if (!ignoreListenerPause && AudioListener::GetPause()) return;
    const float dt = ignoreListenerPause ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A negative pitch counts as 0, so the position holds still and the clip does not end by
    // itself.
    time_ += dt * std::max(0.0f, pitch);
    const float length = clip->Length();
    if (time_ < length) return;
    // Keeps the overshoot so loops do not drift: with length 2, a position of 2.3 becomes 0.3, and
    // a step spanning several loops still lands inside the clip.
    if (loop) time_ = std::fmod(time_, length);
    else {
        // A clip that runs out adds no Stop entry; only an explicit Stop does.
        playing_ = false;
        time_ = 0.0f;
    }
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    // These strings are the names reflection knows the members by, so renaming one affects
    // whatever looks it up by name.
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOneShot", &AudioSource::PlayOneShot)
        .Method("SetVolume", &AudioSource::SetVolume);
}

}  // namespace platform

using platform::AudioSource;
TAVREL_REGISTER_COMPONENT(AudioSource)
