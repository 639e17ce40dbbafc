#pragma once
// A key card's pick-up volume. When a collider enters: the trigger-event
// handling runs first (OnTriggerEnterEvent once per matching tag), then, for
// each tag of TriggerTags the collider matches, the card's object is
// deactivated. Colliders with other tags leave the card where it is.
#include "game/story/TriggerEvents.h"

namespace game {

class CardGet : public TriggerEvents {
public:
    void OnTriggerEnter(platform::Collider& other) override;

    static void Describe(platform::TypeBuilder<CardGet>& t);
};

}  // namespace game
