#pragma once
// Wraps a cutscene's timeline director (on the same object) and tells the
// cutscene overlay when it starts and stops, passing on whether skipping this
// cutscene may show an ad. Without a director it does nothing. Only this
// component starts the director: the director's own play-on-start is switched
// off when the component is created.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/timeline/TimelineDirector.h"

namespace ads {

class ZebPlayable : public platform::Component {
public:
    platform::Ref<platform::TimelineDirector> playableDirector;
    bool PlayOnAwake = false;
    bool CanPlayAd = true;

    void playCutscene();

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<ZebPlayable>& t);

private:
    void OnPlayed();
    void OnStopped();
};

}  // namespace ads
