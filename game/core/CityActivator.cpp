/*
 * Activates the listed environment objects during Awake, passing over entries that are not set.
 */
#include "game/core/CityActivator.h"
#include "platform/core/Reflection.h"

namespace game {

void CityActivator::Awake() {
    for (const auto& env : _Env)
        if (env) env->SetActive(true);
}

void CityActivator::Describe(platform::TypeBuilder<CityActivator>& t) { t.Field("_Env", &CityActivator::_Env); }

}  // namespace game

using game::CityActivator;
TAVREL_REGISTER_COMPONENT(CityActivator)
