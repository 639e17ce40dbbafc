#pragma once
// The registry of the fixed in-house slots — LEAST SHAPE: the slots the
// facade uses and the show and hide operations, both doing nothing for an
// unset slot. The registry's start-up (descriptor fetches, the slot list) and
// the video cache come with the in-house ads work item, which replaces this
// file.
#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class IH_AdsManager : public platform::Component {
public:
    using Slot = platform::Ref<CrossPromoController>;
    // Set in the scene; any may be unset.
    Slot Big;
    Slot Native;
    Slot TopBanner;
    Slot SmartBanner;
    Slot InHouseAd;
    Slot Icon;

    static IH_AdsManager* Instance() { return _Instance.Get(); }
    void Awake() override;

    void ShowInHouseAd(const Slot& crossPromo);
    void HideInHouseAd(const Slot& crossPromo);

    static void Describe(platform::TypeBuilder<IH_AdsManager>& t);

private:
    using Accessor = platform::SingleInstance<IH_AdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<IH_AdsManager> _Instance;
};

}  // namespace ads
