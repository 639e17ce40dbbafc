#pragma once
// Keeps banners away while the screen that carries it is enabled: hides them
// at once and again every 0.5 s of real time for 5 s (a banner that finishes
// loading meanwhile goes too); shows them again when the screen closes.
// Failures of the facade are ignored.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace ads {

class HideBanner : public platform::Component {
public:
    static constexpr float kRepeatSeconds = 5.0f;
    static constexpr float kRepeatEvery = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    // Stops the repeated hiding alone.
    void StopHiding();

    static void Describe(platform::TypeBuilder<HideBanner>& t);

private:
    platform::RoutineHandle repeat_;
};

}  // namespace ads
