/*
 * Registers the component and maps its two hand effectors, each an IKEffector record, to scene
 * keys of the same names.
 */
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/core/Reflection.h"

namespace platform {

void FullBodyBipedIK::Describe(TypeBuilder<FullBodyBipedIK>& t) {
    t.Field("leftHandEffector", &FullBodyBipedIK::leftHandEffector);
    t.Field("rightHandEffector", &FullBodyBipedIK::rightHandEffector);
}

TAVREL_REGISTER_COMPONENT(FullBodyBipedIK)

}  // namespace platform
