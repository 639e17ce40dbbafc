#pragma once
// Developer tool: plays a scripted series of ad requests through the bridge
// (AdsManager), as the game would make them, and records each request in the
// analytics events ("ads_test" service, event "request", parameters
// "request" and "at" in real seconds) so a headless run's events file shows
// every request followed by the framework's decisions. A rewarded request
// records "reward_paid" when its callback runs. The first step waits until
// the remote ad-ids file has been processed.
//
// Requests: "Interstitial_Ad", "Persistent_Interstitial_Ad",
// "Interstitial_Ad_WithAdLoading", "Rewarded_Ad", "Rate_Us", "MoreGames",
// "Pause", "Resume" (application pause and resume). Unknown names are
// recorded and otherwise skipped.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"

namespace ads {

struct AdTestStep {
    double at = 0.0;  // real seconds after the ad-ids file was processed
    std::string request;

    static void Describe(platform::TypeBuilder<AdTestStep>& t);
};

class AdTestSequence : public platform::Component {
public:
    std::vector<AdTestStep> steps;
    // Real seconds to wait for the ad-ids file before going on without it.
    double idsTimeout = 10.0;

    void Start() override { StartRoutine(Play()); }
    static void Describe(platform::TypeBuilder<AdTestSequence>& t);

private:
    platform::Routine Play();
    void Run(const AdTestStep& step, double at);
};

}  // namespace ads
