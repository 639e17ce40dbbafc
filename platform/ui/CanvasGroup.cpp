/*
 * Combines the groups on an object and its ancestors into one state: alphas multiply, and each
 * flag holds only if every group counted sets it.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

void CanvasGroup::SetAlpha(float value) { alpha = std::clamp(value, 0.0f, 1.0f); }

GroupState CanvasGroup::Effective() const { return Combined(GetGameObject()); }

GroupState CanvasGroup::Combined(const GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        bool stop = false;
        for (const auto& c : t->GetGameObject().Components()) {
            // A disabled group is passed over entirely, so its ignoreParentGroups has no effect
            // either.
            if (!c->IsAlive() || !c->IsEnabled()) continue;
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g) continue;
            // Clamped again because alpha can be set without SetAlpha. Two nested groups at 0.5
            // give 0.25.
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the whole object is read, so the stopping group itself still counts.
        if (stop) break;
    }
    return s;
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Method("SetAlpha", &CanvasGroup::SetAlpha);
}

}  // namespace platform

using platform::CanvasGroup;
TAVREL_REGISTER_COMPONENT(CanvasGroup)
