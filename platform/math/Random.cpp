/*
 * Looks the service up on each call and caches no generator.
 */
#include "platform/math/Random.h"

#include "platform/core/Engine.h"

namespace platform {

RandomService& Random::Current() { return Engine::Current().Service<RandomService>(); }

}  // namespace platform
