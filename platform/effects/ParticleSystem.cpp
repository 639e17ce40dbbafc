/*
 * Runs the effect's clock: Play restarts it at zero, Update advances it by scaled or unscaled
 * frame time and, at the end of a cycle, wraps it or stops.
 */
#include "platform/effects/ParticleSystem.h"
#include "platform/core/Reflection.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("main", &ParticleSystem::main);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
    ++plays_;
}

void ParticleSystem::Stop() { playing_ = false; }

Vector3 ParticleSystem::Position() const { return GetTransform().GetPosition(); }

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (time_ >= main.duration) {
        // Drops whole cycles and keeps the remainder, even after a long frame: at duration 5, a
        // time of 12 becomes 12 - 5 * 2 = 2.
        if (main.loop) time_ -= main.duration * static_cast<float>(static_cast<int>(time_ / main.duration));
        else playing_ = false;
    }
}

TAVREL_REGISTER_COMPONENT(ParticleSystem)

}  // namespace platform
