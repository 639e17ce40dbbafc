/*
 * Takes a level ad's object out of the level list while it has nothing to show, then puts it back.
 * Awake records the position and the scroll view, claims an index and detaches the object; the
 * AdsLoadCheck routine then waits for the promo window and inserts the object again. The indices
 * have no counter of their own: each handler works out its index from those the other handlers
 * hold.
 */
#include "ads/core/LevelsAdsHandler.h"

#include <algorithm>

#include "ads/core/AddsCalling.h"
#include "ads/inhouse/CrossPromoController.h"
#include "ads/inhouse/IH_VideoAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace ads {

void LevelsAdsHandler::Awake() {
    const AddsCalling* calling = AddsCalling::Instance();
    if (calling && calling->AdsSwitchedOff()) {
        platform::Destroy(&GetSceneObject());
        return;
    }
    platform::Transform& self = GetTransform();
    SiblingIndex = self.GetSiblingIndex();
    // Looked up while the object still has its parent; once it is detached below, the way up to
    // the scroll view is gone.
    m_ScrollRect = self.GetParent() ? self.GetParent()->GetSceneObject().GetInParents<platform::ScrollView>() : nullptr;
    scroll_ = m_ScrollRect;
    m_ScrollViewAdd = GetSceneObject().GetComponent<CrossPromoController>();
    AssignIndex();
    if (InhouseIndex == -1) return;  // a fourth level ad removes itself
    // AdsLoadCheck takes an active window as the sign that an app is showing, so a window left
    // visible here would end its wait too early.
    if (m_ScrollViewAdd && m_ScrollViewAdd->PromoWindow) m_ScrollViewAdd->PromoWindow->SetActive(false);
    self.SetParent(nullptr, false);
    StartRoutine(AdsLoadCheck());
}

void LevelsAdsHandler::AssignIndex() {
    if (InhouseIndex != -1) return;
    const int index = GetUniqueIndex();
    // With 0, 1 and 2 in use the next index is 3: the object is destroyed and InhouseIndex stays
    // -1, which Awake tests before going on.
    if (index > 2) {
        platform::Destroy(&GetSceneObject());
        return;
    }
    InhouseIndex = index;
    const IH_VideoAdsManager* videos = IH_VideoAdsManager::Instance();
    // Decided once, at assignment: with two downloaded files, indices 0 and 1 get video and index
    // 2 does not.
    useVideo = videos && static_cast<std::size_t>(InhouseIndex) < videos->downloadedFiles.size();
}

// One above the highest index in use, so 0 and 1 give 2. Handlers without an index count as -1 and
// do not raise the result; with no index in use it is 0.
int LevelsAdsHandler::GetUniqueIndex() const {
    int highest = -1;
    for (const LevelsAdsHandler* other : platform::FindAll<LevelsAdsHandler>(true))
        highest = std::max(highest, other->InhouseIndex);
    return highest + 1;
}

platform::Routine LevelsAdsHandler::AdsLoadCheck() {
    // Without a controller or a promo window the condition cannot hold, so the object stays out of
    // the list.
    while (!(m_ScrollViewAdd && m_ScrollViewAdd->PromoWindow && m_ScrollViewAdd->PromoWindow->ActiveInHierarchy()))
        co_await platform::NextFrame();
    platform::ScrollView* scroll = scroll_.Get();
    platform::UiRect* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) co_return;
    platform::Transform& self = GetTransform();
    // SiblingIndex counts the entries before this one once the level ads
    // created before it had left the list; the ones of them already back go
    // before it too, so the list ends in its authored order whichever ad
    // becomes ready first.
    int position = SiblingIndex;
    // Example: in L L A0 L L A1, A0 leaves first, so A1 records 4. If A0 is back when A1 becomes
    // ready, A1 goes to 5; if not, it goes to 4 and A0 later returns to 2 in front of it.
    for (platform::Transform* sibling : content->GetTransform().Children())
        if (const auto* other = sibling->GetSceneObject().GetComponent<LevelsAdsHandler>())
            if (other != this && other->InhouseIndex >= 0 && other->InhouseIndex < InhouseIndex) ++position;
    // The parent comes first, because a sibling index counts within the current parent.
    self.SetParent(&content->GetTransform(), false);
    self.SetSiblingIndex(position);
    self.SetLocalScale({1.0f, 1.0f, 1.0f});
}

void LevelsAdsHandler::Describe(platform::TypeBuilder<LevelsAdsHandler>& t) {
    t.Field("InhouseIndex", &LevelsAdsHandler::InhouseIndex);
    t.Method("AssignIndex", &LevelsAdsHandler::AssignIndex);
}

}  // namespace ads

using ads::LevelsAdsHandler;
TAVREL_REGISTER_COMPONENT(LevelsAdsHandler)
