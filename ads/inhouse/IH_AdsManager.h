#pragma once
// The registry of the fixed in-house slots. The facade, the network adapters
// and the native-ad code reach the slots only through it. When created it
// lists every slot that is set (promoControllers, in field order); the
// start-up gate of IH_VideoAdsManager then has each fetch its descriptor, or
// removes them all when in-house ads are disabled.
#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

#include <vector>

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

    // Every slot above that is set, in the order of the fields.
    std::vector<Slot> promoControllers;

    static IH_AdsManager* Instance() { return _Instance.Get(); }
    void Awake() override;

    void ShowInHouseAd(const Slot& crossPromo);
    void HideInHouseAd(const Slot& crossPromo);
    // Destroys the scene object of every listed slot at once; empties the list.
    void DestroyCrossPromo();
    void GetAllCrossPromoInToList();

    static void Describe(platform::TypeBuilder<IH_AdsManager>& t);

private:
    using Accessor = platform::SingleInstance<IH_AdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<IH_AdsManager> _Instance;
};

}  // namespace ads
