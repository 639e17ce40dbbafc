#pragma once
// The cutscene overlay: while a cutscene plays it shows the elapsed and the
// total time, offers two skip buttons, and shows a one-time hint on the very
// first cutscene of the installation. Skipping jumps the director close to
// its end and, except on that first cutscene, may show an interstitial.
// Cutscenes report their start and stop through ZebPlayable.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ads {

class TimelineAdsController : public platform::Component {
public:
    // The skip leaves the director this far before its end (single-precision 0.1 widened).
    static constexpr double kSkipLead = static_cast<double>(0.1f);

    // --- set in the scene
    platform::Ref<platform::SceneObject> timelinePanel;
    platform::Ref<platform::Text> DurationTxt;
    platform::Ref<platform::Button> SkipBtn;
    platform::Ref<platform::Button> SkipBigBtn;
    platform::Ref<platform::SceneObject> Toturial;
    platform::Ref<platform::Image> BgImage;

    // --- run time
    platform::Ref<platform::TimelineDirector> playableDirector;
    bool IsTimelinePlaying = false;
    // Whether skipping this cutscene may show an ad (each cutscene's ZebPlayable sets it).
    bool CanPlayAd = true;
    // 0 on the cutscene that shows the hint (no ad on its skip), otherwise 1.
    std::int32_t MissCount = 1;

    // The registered overlay; not searched for when unset.
    static TimelineAdsController* Instance() { return _Instance.Get(); }

    void IsTimelineBeingPlayed(platform::TimelineDirector* Director, bool IsPlaying);
    void SkipCutscene();
    platform::Routine TimelineTimer();
    void checkForToturial();

    // "mm:ss / mm:ss" of `elapsed` and `total` seconds, each part rounded down.
    // Writes into `out` (at least kTimeTextSize bytes); returns it.
    static constexpr std::size_t kTimeTextSize = 32;
    static const char* FormatTimes(double elapsed, double total, char* out);

    void Awake() override;

    static void Describe(platform::TypeBuilder<TimelineAdsController>& t);

private:
    using Accessor = platform::SingleInstance<TimelineAdsController, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<TimelineAdsController> _Instance;
};

}  // namespace ads
