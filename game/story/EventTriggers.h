#pragma once
// Scene events on the component's own life stages: OnAwakeEvent when it is
// created, OnEnableEvent each time it is enabled, OnStartEvent when it first
// runs, OnDisableEvents each time it is disabled.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"

namespace game {

class EventTriggers : public platform::Component {
public:
    platform::SceneEvent<> OnAwakeEvent;
    platform::SceneEvent<> OnEnableEvent;
    platform::SceneEvent<> OnStartEvent;
    platform::SceneEvent<> OnDisableEvents;

    void Awake() override { OnAwakeEvent.Invoke(); }
    void OnEnable() override { OnEnableEvent.Invoke(); }
    void Start() override { OnStartEvent.Invoke(); }
    void OnDisable() override { OnDisableEvents.Invoke(); }

    static void Describe(platform::TypeBuilder<EventTriggers>& t);
};

}  // namespace game
