/*
 * Registers every member of the sound set by name, as a record and not a component, because
 * entries live by value in the Sounds list of AnimationEventSound.
 */
#include "game/player/AnimationSoundClip.h"
#include "platform/core/Reflection.h"

namespace game {

void AnimationSoundClip::Describe(platform::TypeBuilder<AnimationSoundClip>& t) {
    t.Field("SoundName", &AnimationSoundClip::SoundName);
    t.Field("Sound", &AnimationSoundClip::Sound);
    t.Field("Sounds", &AnimationSoundClip::Sounds);
    t.Field("RandomSounds", &AnimationSoundClip::RandomSounds);
    t.Field("SoundsAllAtOnce", &AnimationSoundClip::SoundsAllAtOnce);
    t.Field("ParticleToPlay", &AnimationSoundClip::ParticleToPlay);
    t.Field("ParticlePosition", &AnimationSoundClip::ParticlePosition);
    // The string is the name the field is known by, so its spelling has to match the data that
    // sets it.
    t.Field("Indipendant", &AnimationSoundClip::Indipendant);
    t.Field("StayGrounded", &AnimationSoundClip::StayGrounded);
    t.Field("GroundedOffset", &AnimationSoundClip::GroundedOffset);
    t.Field("AnyEvent", &AnimationSoundClip::AnyEvent);
}

}  // namespace game

using game::AnimationSoundClip;
TAVREL_REGISTER_RECORD(AnimationSoundClip)
