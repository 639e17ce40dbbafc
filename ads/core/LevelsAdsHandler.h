#pragma once
// Turns an in-house slot of kind LevelAd into an entry of a scrolling level
// list: when created it takes the entry out of the list (it would be an empty
// card) and puts it back at its old position once the slot shows an app.
// At most three level ads (indices 0, 1, 2) exist at a time; the index
// designates which promoted app the slot shows and whether it may play the
// promo video of the same index.
//
// Placement: the component sits on the scene object of a CrossPromoController
// (kind LevelAd) that is a direct child of a ScrollView's content, between
// the level entries; that object's position among its siblings is where it
// comes back.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/ScrollView.h"

namespace ads {

class CrossPromoController;

class LevelsAdsHandler : public platform::Component {
public:
    platform::ScrollView* m_ScrollRect = nullptr;
    CrossPromoController* m_ScrollViewAdd = nullptr;
    int SiblingIndex = 0;
    int InhouseIndex = -1;  // 0, 1 or 2; -1 = not assigned yet
    bool useVideo = false;

    void AssignIndex();
    int GetUniqueIndex() const;
    int GetIndex() const { return InhouseIndex; }

    void Awake() override;

    static void Describe(platform::TypeBuilder<LevelsAdsHandler>& t);

private:
    platform::Routine AdsLoadCheck();
    platform::Ref<platform::ScrollView> scroll_;
};

}  // namespace ads
