/*
 * Runs the cutscene overlay from IsTimelineBeingPlayed, which stores the director and the playing
 * flag, starts the time display routine and decides about the hint. The routine runs until the
 * flag drops. SkipCutscene works on the stored director, and the MissCount left by the hint check
 * tells it whether an ad is allowed.
 */
#include "ads/core/TimelineAdsController.h"
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdio>

#include "ads/core/Adds.h"
#include "ads/core/AdsManager.h"
#include "platform/prefs/Prefs.h"

namespace ads {

namespace {
constexpr const char* kHintShownKey = "T_Toturial";

void MinutesSeconds(double seconds, long& minutes, long& secs) {
    // Written as a negated test because every comparison with NaN is false: seconds <= 0.0 would
    // let NaN through to the integer casts.
    if (!(seconds > 0.0)) seconds = 0.0;  // also a NaN from a director without a timeline
    minutes = static_cast<long>(std::floor(seconds / 60.0));
    secs = static_cast<long>(std::floor(std::fmod(seconds, 60.0)));
}
}  // namespace

void TimelineAdsController::Awake() {
    Accessor::Register(_Instance, this);
    if (platform::Button* b = SkipBtn.Get()) b->onClick.AddListener(this, &TimelineAdsController::SkipCutscene);
    if (platform::Button* b = SkipBigBtn.Get()) b->onClick.AddListener(this, &TimelineAdsController::SkipCutscene);
    MissCount = 1;
}

// Serves both start and stop. The fields are set before the routine starts because it reads them.
// On a stop the new routine finds the flag false, hides the panel and the hint and ends; the hint
// check then finds the stored key and puts MissCount back to 1.
void TimelineAdsController::IsTimelineBeingPlayed(platform::TimelineDirector* Director, bool IsPlaying) {
    playableDirector = Director;
    IsTimelinePlaying = IsPlaying;
    StartRoutine(TimelineTimer());
    checkForToturial();
}

void TimelineAdsController::checkForToturial() {
    if (platform::Prefs::GetInt(kHintShownKey) != 0) {
        if (Toturial) Toturial->SetActive(false);
        MissCount = 1;
        if (BgImage) BgImage->SetEnabled(false);
    } else {
        // The first cutscene on this installation: the hint, and no ad on its skip.
        if (BgImage) BgImage->SetEnabled(true);
        MissCount = 0;
        if (Toturial) Toturial->SetActive(true);
        // Stored as soon as the hint is shown, not when the cutscene ends, so leaving halfway does
        // not bring the hint back next time.
        platform::Prefs::SetInt(kHintShownKey, 1);
    }
}

// For example, 75.4 and 130 seconds give "01:15 / 02:10". Minutes are not folded into hours, so
// 6000 seconds read "100:00".
const char* TimelineAdsController::FormatTimes(double elapsed, double total, char* out) {
    long em = 0, es = 0, tm = 0, ts = 0;
    MinutesSeconds(elapsed, em, es);
    MinutesSeconds(total, tm, ts);
    std::snprintf(out, kTimeTextSize, "%02ld:%02ld / %02ld:%02ld", em, es, tm, ts);
    return out;
}

platform::Routine TimelineAdsController::TimelineTimer() {
    if (timelinePanel) timelinePanel->SetActive(IsTimelinePlaying);
    // Lives in the coroutine frame, so it keeps its place across each wait.
    char buffer[kTimeTextSize];
    while (IsTimelinePlaying) {
        // Fetched anew each frame, since the director may go away while the flag is still set; the
        // loop then idles without updating the text.
        if (platform::TimelineDirector* director = playableDirector.Get()) {
            if (platform::Text* text = DurationTxt.Get())
                text->SetText(FormatTimes(director->GetTime(), director->Duration(), buffer));
        }
        co_await platform::EndOfFrame();
    }
    if (Toturial) Toturial->SetActive(false);
}

void TimelineAdsController::SkipCutscene() {
    if (timelinePanel) timelinePanel->SetActive(false);
    // A 20 second cutscene jumps to about 19.9, which leaves the director a last stretch to run
    // instead of putting it on the end itself.
    if (platform::TimelineDirector* director = playableDirector.Get())
        director->SetTime(director->Duration() - kSkipLead);
    const Adds* adds = Adds::Instance();
    // An ad needs all of these: the cutscene allows it, the hint was not shown on it, and the ads
    // mode is P100. The analytics event goes out only along with the ad request, so other skips
    // are not counted by it.
    if (CanPlayAd && MissCount != 0 && adds && adds->Ads == Adds::AdsPercentage::P100) {
        AdsManager::Interstitial_Ad();
        AdsManager::Analytics("Timeline_Skipped");
    }
}

void TimelineAdsController::Describe(platform::TypeBuilder<TimelineAdsController>& t) {
    t.Field("timelinePanel", &TimelineAdsController::timelinePanel);
    t.Field("DurationTxt", &TimelineAdsController::DurationTxt);
    t.Field("SkipBtn", &TimelineAdsController::SkipBtn);
    t.Field("SkipBigBtn", &TimelineAdsController::SkipBigBtn);
    t.Field("Toturial", &TimelineAdsController::Toturial);
    t.Field("BgImage", &TimelineAdsController::BgImage);
    t.Field("CanPlayAd", &TimelineAdsController::CanPlayAd);
    t.Method("SkipCutscene", &TimelineAdsController::SkipCutscene);
}

TAVREL_REGISTER_COMPONENT(TimelineAdsController)

}  // namespace ads
