#pragma once
// Plays clips (headless: records them in AudioLog and tracks the playback
// position). isPlaying follows the clip's length in scaled time (pitch
// applied), or unscaled time with ignoreListenerPause; a looping clip plays
// until stopped. One-shots play over the current clip without changing it
// and do not count for IsPlaying. Disabling the source stops it.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, > 0 advances
    bool loop = false;
    bool playOnAwake = true;  // plays when enabled
    bool mute = false;
    bool ignoreListenerPause = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1.0f);
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    // Seconds into the clip.
    float GetTime() const { return time_; }
    void SetVolume(float v);
    void SetClip(std::shared_ptr<AudioClip> c) { clip = std::move(c); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    void Log(AudioEvent event, const std::shared_ptr<AudioClip>& c, float volumeScale) const;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
};

}  // namespace platform
