#pragma once
// A level-list entry made of an in-house slot — LEAST SHAPE: only the type
// and the index the facade's hide-all step and the slots look at. Taking the
// entry out of the list and back (AssignIndex, AdsLoadCheck, ...) comes with
// the cross-promotion work item, which replaces this file.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

class LevelsAdsHandler : public platform::Component {
public:
    int SiblingIndex = 0;
    int InhouseIndex = -1;  // 0, 1 or 2; -1 = not assigned yet
    bool useVideo = false;

    static void Describe(platform::TypeBuilder<LevelsAdsHandler>&) {}
};

}  // namespace ads
