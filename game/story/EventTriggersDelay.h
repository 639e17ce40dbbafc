#pragma once
// Fires OnEnableEvent EnableDelay seconds of scaled time after each enable.
// Deactivating the object during the wait ends it; the next enable starts a
// fresh wait (a previous wait still pending is stopped first, so one enable
// fires once).
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"

namespace game {

class EventTriggersDelay : public platform::Component {
public:
    float EnableDelay = 0.0f;  // seconds of scaled time, >= 0
    platform::SceneEvent<> OnEnableEvent;

    void OnEnable() override;

    static void Describe(platform::TypeBuilder<EventTriggersDelay>& t);

private:
    platform::Routine FireAfterDelay();
    platform::RoutineHandle wait_;
};

}  // namespace game
