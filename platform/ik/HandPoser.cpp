/*
 * Registers the component and binds its pose source to a scene key.
 */
#include "platform/ik/HandPoser.h"
#include "platform/core/Reflection.h"

namespace platform {

void HandPoser::Describe(TypeBuilder<HandPoser>& t) { t.Field("poseRoot", &HandPoser::poseRoot); }

TAVREL_REGISTER_COMPONENT(HandPoser)

}  // namespace platform
