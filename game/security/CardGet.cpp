#include "game/security/CardGet.h"

#include "platform/core/GameObject.h"

namespace game {

void CardGet::OnTriggerEnter(platform::Collider& other) {
    TriggerEvents::OnTriggerEnter(other);
    for (const std::string& tag : TriggerTags) {
        if (CheckTags(other, tag)) GetGameObject().SetActive(false);
    }
}

void CardGet::Describe(platform::TypeBuilder<CardGet>& t) { t.Base<TriggerEvents>(); }

}  // namespace game

using game::CardGet;
TAVREL_REGISTER_COMPONENT(CardGet)
