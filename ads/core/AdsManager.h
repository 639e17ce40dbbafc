#pragma once
// The static bridge from the game to the ad framework. Every entry marked
// "guarded" runs inside a guard that swallows every failure, a missing facade
// or analytics instance included, and returns normally without a log line: a
// missing or failing ad component never changes the game's own flow.
#include <functional>
#include <string>
#include <string_view>

namespace ads {

class AdsManager {
public:
    // Guarded: AddsCalling::ShowAds().
    static void Interstitial_Ad();
    // Guarded: AddsCalling::PersistentShowAds(3, false, false).
    static void Persistent_Interstitial_Ad();
    // Guarded: starts AddsCalling::ShowAdsWithADLoading(time, ConsiderTime)
    // on the facade. `time` in real seconds.
    static void Interstitial_Ad_WithAdLoading(float time, bool ConsiderTime);
    // Guarded: AddsCalling::ShowRewardedAds(m_Reward); the callback runs once
    // the reward is earned (an empty one keeps a pending callback).
    static void Rewarded_Ad(std::function<void()> m_Reward);
    // Guarded: ZebAnalytics::Instance()->LogScreen(str).
    static void Analytics(std::string_view str);
    // Guarded: AddsCalling::ShowRating().
    static void Rate_Us();
    // Guarded: when `hasProbility` is false, or a random number in 0..1 is
    // below 0.5, AddsCalling::ShowNativeRating().
    static void ShowNativeRating(bool hasProbility);
    // True when a random number in 0..1 (both ends included) is below `val`.
    static bool ProbabilityCheck(float val);
    // Not guarded (its caller guards): AddsCalling::OpenPrivacyPolicy(link).
    // Throws MissingReferenceError without a facade.
    static void Privacy_Policy(const std::string& link);
    // Guarded: AddsCalling::MoreGames().
    static void MoreGames();
    // Guarded: AddsCalling::RestrictAppOpenOnClickedEvents().
    static void RestrictAppOpen();
    // Drops the cached assets no one else holds.
    static void Unload_Resources();
};

}  // namespace ads
