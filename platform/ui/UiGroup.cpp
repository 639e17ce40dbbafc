/*
 * Folds the group settings on an object and its ancestors into one state, climbing parent by
 * parent from a neutral start. Nothing is cached, so each call sees the current field values.
 */
#include "platform/ui/UiGroup.h"
#include "platform/core/Reflection.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

void UiGroup::SetAlpha(float value) { alpha = std::clamp(value, 0.0f, 1.0f); }

GroupState UiGroup::Effective() const { return Combined(GetSceneObject()); }

GroupState UiGroup::Combined(const SceneObject& object) {
    GroupState s;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        bool stop = false;
        for (const auto& c : t->GetSceneObject().Components()) {
            if (!c->IsAlive() || !c->IsEnabled()) continue;
            const auto* g = dynamic_cast<const UiGroup*>(c.get());
            if (!g) continue;
            // Clamped here as well because alpha is a public field that can be set without
            // SetAlpha. Two groups of 0.5 give 0.25.
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && g->interactable;
            s.blocksPointer = s.blocksPointer && g->blocksPointer;
            // The flag ends the climb only after the object's remaining components are folded in,
            // so the stopping group itself still counts.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

void UiGroup::Describe(TypeBuilder<UiGroup>& t) {
    t.Field("alpha", &UiGroup::alpha)
        .Field("interactable", &UiGroup::interactable)
        .Field("blocksPointer", &UiGroup::blocksPointer)
        .Field("ignoreParentGroups", &UiGroup::ignoreParentGroups)
        .Method("SetAlpha", &UiGroup::SetAlpha);
}

}  // namespace platform

using platform::UiGroup;
TAVREL_REGISTER_COMPONENT(UiGroup)
