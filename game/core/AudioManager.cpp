/*
 * Plays the win, lose and click sounds through one shared source, aud_Source, which must be set
 * before a sound is requested. Awake registers the component that Instance hands to callers.
 */
#include "game/core/AudioManager.h"
#include "platform/core/Reflection.h"

namespace game {

platform::Ref<AudioManager> AudioManager::Instance() { return Accessor::Get(_Instance); }

void AudioManager::Awake() { Accessor::Register(_Instance, this); }

void AudioManager::activityWin() {
    // Replacing the clip on the shared source means a win sound and a lose sound do not overlap.
    aud_Source->SetClip(win);
    aud_Source->Play();
}

void AudioManager::HealthLose() {
    aud_Source->SetClip(lose);
    aud_Source->Play();
}

void AudioManager::buttonClick() { aud_Source->PlayOneShot(buttonclick); }

void AudioManager::Describe(platform::TypeBuilder<AudioManager>& t) {
    t.Field("aud_Source", &AudioManager::aud_Source);
    t.Field("win", &AudioManager::win);
    t.Field("buttonclick", &AudioManager::buttonclick);
    t.Field("lose", &AudioManager::lose);
    t.Method("activityWin", &AudioManager::activityWin);
    t.Method("HealthLose", &AudioManager::HealthLose);
    t.Method("buttonClick", &AudioManager::buttonClick);
}

}  // namespace game

using game::AudioManager;
TAVREL_REGISTER_COMPONENT(AudioManager)
