/*
 * Answers a named animation event by running the matching entries of Sounds. PlaySound selects the
 * entries and Play handles one of them: clips first, then the particle effect, then the scene
 * event. Awake has to come first, since it finds the AudioSource that the clips are played on.
 */
#include "game/player/AnimationEventSound.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"
#include "platform/core/ProjectSettings.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {
using ClipList = std::vector<std::shared_ptr<platform::AudioClip>>;

// Needs a non-empty list, which both callers check beforehand. The result refers into the list, so
// it is valid only while the list is unchanged.
const std::shared_ptr<platform::AudioClip>& PickOne(const ClipList& clips) {
    return clips[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))];
}

// RandomSounds play when a draw from [0.1, 1] exceeds this: 5 calls in 9.
constexpr float kRandomSoundsLow = 0.1f;
constexpr float kRandomSoundsThreshold = 0.5f;
}  // namespace

void AnimationEventSound::Awake() {
    source_ = platform::Ref<platform::AudioSource>(GetSceneObject().GetComponent<platform::AudioSource>());
}

void AnimationEventSound::PlaySound(std::string str) {
    // There is no break after a match, so entries sharing a name add up; an unknown name plays
    // nothing.
    for (AnimationSoundClip& entry : Sounds) {
        if (entry.SoundName == str) Play(entry);
    }
}

void AnimationEventSound::Play(AnimationSoundClip& entry) {
    if (entry.Sound) source_->PlayOneShot(entry.Sound);
    if (!entry.Sounds.empty()) source_->PlayOneShot(PickOne(entry.Sounds));
    if (!entry.RandomSounds.empty() && platform::Random::Range(kRandomSoundsLow, 1.0f) > kRandomSoundsThreshold) {
        source_->PlayOneShot(PickOne(entry.RandomSounds));
    }
    for (const auto& clip : entry.SoundsAllAtOnce) source_->PlayOneShot(clip);

    if (platform::ParticleSystem* effect = entry.ParticleToPlay.Get()) {
        effect->Play();
        platform::Transform& effectTransform = effect->GetTransform();
        platform::Transform* at = entry.ParticlePosition.Get();
        if (at) effectTransform.SetPosition(at->GetPosition());
        // Left behind where it was emitted, instead of riding along with the character.
        if (entry.Indipendant && effectTransform.GetParent()) effectTransform.SetParent(nullptr, true);
        // The ray starts at ParticlePosition, so grounding needs one. If nothing lies below, the
        // effect keeps the position set above.
        if (entry.StayGrounded && at) {
            platform::RayHit hit;
            if (platform::Physics::Raycast(at->GetPosition(), platform::Vector3(0.0f, -1.0f, 0.0f), hit,
                                           platform::kInfinity, platform::LayerMask::GetMask({"Default"}),
                                           platform::TriggerQuery::Ignore)) {
                // Trigger volumes don't count as ground. A hit at (2, 0, 3) with offset (0, 0.1,
                // 0) and no rotation puts the effect at (2, 0.1, 3).
                effectTransform.SetPosition(hit.point + at->GetRotation() * entry.GroundedOffset);
            }
        }
    }
    entry.AnyEvent.Invoke();
}

void AnimationEventSound::Describe(platform::TypeBuilder<AnimationEventSound>& t) {
    t.Field("Sounds", &AnimationEventSound::Sounds);
    t.Method("PlaySound", &AnimationEventSound::PlaySound);
}

}  // namespace game

using game::AnimationEventSound;
TAVREL_REGISTER_COMPONENT(AnimationEventSound)
