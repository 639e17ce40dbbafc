#pragma once
// A particle effect: state holder (no particles are simulated headless; the
// window front end may draw it at the object's transform). Play starts a
// cycle at time 0; a system that does not loop stops after main.duration.
// Stop ends it. Deactivating the object pauses the clock; playOnAwake plays
// when the object first becomes active.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/effects/ParticleMainModule.h"

namespace platform {

class ParticleSystem final : public Component {
public:
    ParticleMainModule main;
    static void Describe(TypeBuilder<ParticleSystem>& t);

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_; }
    float time() const { return time_; }   // seconds into the current cycle
    int playCount() const { return plays_; }  // Play calls so far (tests, front end)
    Vector3 Position() const;              // world position of the effect

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    int plays_ = 0;
};

}  // namespace platform
