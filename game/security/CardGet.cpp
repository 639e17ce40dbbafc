/*
 * Adds hiding the card to the base class's trigger handling, working from the same tag list.
 */
#include "game/security/CardGet.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"

namespace game {

void CardGet::OnTriggerEnter(platform::Collider& other) {
    // Runs first so that the base handling takes place before this code deactivates the object.
    TriggerEvents::OnTriggerEnter(other);
    for (const std::string& tag : TriggerTags) {
        if (CheckTags(other, tag)) GetSceneObject().SetActive(false);
    }
}

void CardGet::Describe(platform::TypeBuilder<CardGet>& t) { t.Base<TriggerEvents>(); }

}  // namespace game

using game::CardGet;
TAVREL_REGISTER_COMPONENT(CardGet)
