#include "platform/math/Random.h"

namespace platform {

namespace {

RandomService& BuiltIn() {
    static RandomService service(0);
    return service;
}

RandomService* installed = nullptr;

}  // namespace

RandomService& Random::Current() { return installed != nullptr ? *installed : BuiltIn(); }

void Random::SetCurrent(RandomService* service) { installed = service; }

}  // namespace platform
