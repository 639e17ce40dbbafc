#include "game/core/AudioHandler.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"

namespace game {

void AudioHandler::Start() {
    if (platform::AudioListener::GetVolume() != 1.0f) On->GetGameObject().SetActive(true);
    else Off->GetGameObject().SetActive(true);
}

void AudioHandler::SoundOn() {
    if (platform::AudioListener::GetVolume() != 0.0f) return;
    platform::AudioListener::SetVolume(1.0f);
    On->GetGameObject().SetActive(false);
    Off->GetGameObject().SetActive(true);
}

void AudioHandler::SoundOff() {
    if (platform::AudioListener::GetVolume() != 1.0f) return;
    platform::AudioListener::SetVolume(0.0f);
    On->GetGameObject().SetActive(true);
    Off->GetGameObject().SetActive(false);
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
