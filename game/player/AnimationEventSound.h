#pragma once
// Plays sound sets named by animation events (footsteps, swings, landings)
// on the AudioSource of the same object, with their particle effects and
// scene events. Every entry whose SoundName matches runs, in list order; all
// clips are one-shots, so they overlap.
#include <string>
#include <vector>

#include "game/player/AnimationSoundClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class AnimationEventSound : public platform::Component {
public:
    std::vector<AnimationSoundClip> Sounds;

    // Called by animation events with the sound-set name.
    void PlaySound(std::string str);

    void Awake() override;

    static void Describe(platform::TypeBuilder<AnimationEventSound>& t);

private:
    void Play(AnimationSoundClip& entry);
    platform::Ref<platform::AudioSource> source_;
};

}  // namespace game
