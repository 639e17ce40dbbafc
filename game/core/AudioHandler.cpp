/*
 * Switches the listener's master volume between 0 and 1 and swaps the two buttons to match. Start
 * shows the button that fits the current volume, and each handler acts only from the opposite
 * state, so a repeated press changes nothing.
 */
#include "game/core/AudioHandler.h"
#include "platform/core/Reflection.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/SceneObject.h"

namespace game {

void AudioHandler::Start() {
    // One button is shown and neither is hidden, so the other keeps the state it has in the scene.
    if (platform::AudioListener::GetVolume() != 1.0f) On->GetSceneObject().SetActive(true);
    else Off->GetSceneObject().SetActive(true);
}

void AudioHandler::SoundOn() {
    if (platform::AudioListener::GetVolume() != 0.0f) return;
    platform::AudioListener::SetVolume(1.0f);
    On->GetSceneObject().SetActive(false);
    Off->GetSceneObject().SetActive(true);
}

void AudioHandler::SoundOff() {
    if (platform::AudioListener::GetVolume() != 1.0f) return;
    platform::AudioListener::SetVolume(0.0f);
    On->GetSceneObject().SetActive(true);
    Off->GetSceneObject().SetActive(false);
}

void AudioHandler::Describe(platform::TypeBuilder<AudioHandler>& t) {
    t.Field("On", &AudioHandler::On);
    t.Field("Off", &AudioHandler::Off);
    t.Method("SoundOn", &AudioHandler::SoundOn);
    t.Method("SoundOff", &AudioHandler::SoundOff);
}

}  // namespace game

using game::AudioHandler;
TAVREL_REGISTER_COMPONENT(AudioHandler)
