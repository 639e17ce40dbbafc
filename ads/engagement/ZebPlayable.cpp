#include "ads/engagement/ZebPlayable.h"
#include "platform/core/Reflection.h"

#include "ads/core/TimelineAdsController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ads {

void ZebPlayable::Awake() {
    playableDirector = GetSceneObject().GetComponent<platform::TimelineDirector>();
    platform::TimelineDirector* director = playableDirector.Get();
    if (!director) return;
    director->playOnStart = false;
    director->onPlayed.AddListener(this, &ZebPlayable::OnPlayed);
    director->onStopped.AddListener(this, &ZebPlayable::OnStopped);
}

void ZebPlayable::Start() {
    if (PlayOnAwake) playCutscene();
}

void ZebPlayable::playCutscene() {
    if (platform::TimelineDirector* director = playableDirector.Get()) director->Play();
}

void ZebPlayable::OnPlayed() {
    // A scene without the overlay still plays its cutscenes.
    if (TimelineAdsController* overlay = TimelineAdsController::Instance()) {
        overlay->CanPlayAd = CanPlayAd;
        overlay->IsTimelineBeingPlayed(playableDirector.Get(), true);
    }
    platform::Log::Info("Cutscene started!");
}

void ZebPlayable::OnStopped() {
    if (TimelineAdsController* overlay = TimelineAdsController::Instance())
        overlay->IsTimelineBeingPlayed(playableDirector.Get(), false);
    platform::Log::Info("Cutscene ended!");
}

void ZebPlayable::Describe(platform::TypeBuilder<ZebPlayable>& t) {
    t.Field("PlayOnAwake", &ZebPlayable::PlayOnAwake);
    t.Field("CanPlayAd", &ZebPlayable::CanPlayAd);
    t.Method("playCutscene", &ZebPlayable::playCutscene);
}

TAVREL_REGISTER_COMPONENT(ZebPlayable)

}  // namespace ads
