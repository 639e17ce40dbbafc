/*
 * Spawns a copy of a template at a marker's pose on request. No handle to the copy is kept, so
 * this component cannot later move or remove a card it made.
 */
#include "game/security/SecurityCardHandler.h"
#include "platform/core/Reflection.h"

namespace game {

void SecurityCardHandler::InstantiateCard() {
    const platform::Transform& at = *CardPos;
    // Tested before the dereference below, since dereferencing an empty shared_ptr is undefined
    // behaviour.
    if (!SecurityCard) platform::ThrowMissingReference(typeid(platform::Template), false);
    platform::SceneLoader::CopyTemplate(*SecurityCard, at.GetPosition(), at.GetRotation());
}

void SecurityCardHandler::Describe(platform::TypeBuilder<SecurityCardHandler>& t) {
    t.Field("CardPos", &SecurityCardHandler::CardPos);
    t.Field("SecurityCard", &SecurityCardHandler::SecurityCard);
    t.Method("InstantiateCard", &SecurityCardHandler::InstantiateCard);
}

}  // namespace game

using game::SecurityCardHandler;
TAVREL_REGISTER_COMPONENT(SecurityCardHandler)
