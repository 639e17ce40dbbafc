/*
 * Raises the alarm: one call without arguments plays the sound and then switches on the listed
 * scene objects, and the registration makes that call and both fields available to scene data.
 */
#include "game/security/SecurityForce.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"

namespace game {

void SecurityForce::PlayerDetect() {
    Source->Play();
    for (const auto& member : SpecialCommandoes) member->SetActive(true);
}

void SecurityForce::Describe(platform::TypeBuilder<SecurityForce>& t) {
    t.Field("Source", &SecurityForce::Source);
    t.Field("SpecialCommandoes", &SecurityForce::SpecialCommandoes);
    t.Method("PlayerDetect", &SecurityForce::PlayerDetect);
}

}  // namespace game

using game::SecurityForce;
TAVREL_REGISTER_COMPONENT(SecurityForce)
