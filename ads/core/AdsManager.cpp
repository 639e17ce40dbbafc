/*
 * Hands the game's static ad calls on to the AddsCalling instance, which is looked up afresh at
 * each use, so no pointer is cached here. Guarded does the lookup and the call inside one try
 * block; Analytics has its own block because it talks to ZebAnalytics instead. Privacy_Policy goes
 * through Facade, which throws when the instance is missing.
 */
#include "ads/core/AdsManager.h"

#include <typeinfo>

#include "ads/core/AddsCalling.h"
#include "ads/engagement/ZebAnalytics.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/math/Random.h"

namespace ads {
namespace {

AddsCalling& Facade() {
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling) platform::ThrowMissingReference(typeid(AddsCalling), false);
    return *calling;
}

// Runs `f` with the facade; without one nothing happens, and every failure
// below the bridge ends here, silently.
template <class F>
void Guarded(F&& f) noexcept {
    // The lookup sits inside the try as well: the function is noexcept, so an exception that got
    // past the catch would end the program.
    try {
        if (AddsCalling* calling = AddsCalling::Instance()) f(*calling);
    } catch (...) {
    }
}

}  // namespace

void AdsManager::Interstitial_Ad() {
    Guarded([](AddsCalling& c) { c.ShowAds(); });
}

void AdsManager::Persistent_Interstitial_Ad() {
    Guarded([](AddsCalling& c) { c.PersistentShowAds(3.0f, false, false); });
}

void AdsManager::Interstitial_Ad_WithAdLoading(float time, bool ConsiderTime) {
    Guarded([&](AddsCalling& c) { c.StartRoutine(c.ShowAdsWithADLoading(time, ConsiderTime)); });
}

void AdsManager::Rewarded_Ad(std::function<void()> m_Reward) {
    Guarded([&](AddsCalling& c) { c.ShowRewardedAds(std::move(m_Reward)); });
}

void AdsManager::Analytics(std::string_view str) {
    try {
        if (ZebAnalytics* analytics = ZebAnalytics::Instance()) analytics->LogScreen(str);
    } catch (...) {
    }
}

void AdsManager::Rate_Us() {
    Guarded([](AddsCalling& c) { c.ShowRating(); });
}

void AdsManager::ShowNativeRating(bool hasProbility) {
    Guarded([&](AddsCalling& c) {
        // With hasProbility false the test short-circuits and no random number is drawn.
        if (!hasProbility || ProbabilityCheck(0.5f)) c.ShowNativeRating();
    });
}

// The comparison is strict: with val 0 the result is never true, and with val 1 a draw of exactly
// 1 still gives false.
bool AdsManager::ProbabilityCheck(float val) { return platform::Random::Value() < val; }

void AdsManager::Privacy_Policy(const std::string& link) { Facade().OpenPrivacyPolicy(link); }

void AdsManager::MoreGames() {
    Guarded([](AddsCalling& c) { c.MoreGames(); });
}

void AdsManager::RestrictAppOpen() {
    Guarded([](AddsCalling& c) { c.RestrictAppOpenOnClickedEvents(); });
}

void AdsManager::Unload_Resources() { platform::Assets::ClearCache(); }

}  // namespace ads
