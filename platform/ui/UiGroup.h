#pragma once
// Group settings for an element and everything under it.
//
// Effective values combine the enabled groups from the element up to the
// first group with ignoreParentGroups (inclusive): alphas multiply,
// interactable and blocksPointer are true only when every such group says so.
// Disabled group components take no part.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class SceneObject;

struct GroupState {
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksPointer = true;
};

class UiGroup : public Component {
public:
    float alpha = 1.0f;  // 0..1 (set values are clamped)
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float value);

    // Combined values for this group's object (including this group).
    GroupState Effective() const;
    // Combined values of the groups on `object` and its ancestors.
    static GroupState Combined(const SceneObject& object);

    static void Describe(TypeBuilder<UiGroup>& t);
};

}  // namespace platform
