#pragma once
// What the facade asks of an ad network adapter for full-screen ads. Both
// adapters implement it; readiness is asked before every show.
namespace ads {

class IAdsInterface {
public:
    virtual ~IAdsInterface() = default;
    // An interstitial is ready to show now.
    virtual bool IsInterstitialLoaded() = 0;
    // Shows it when ready, otherwise does nothing.
    virtual void ShowInterstitial() = 0;
    // A rewarded ad is ready now.
    virtual bool IsRewardedLoaded() = 0;
    // Shows it when ready, otherwise does nothing.
    virtual void ShowRewarded() = 0;
};

}  // namespace ads
