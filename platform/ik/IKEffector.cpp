/*
 * Describes an effector as a record rather than a component, because it lives inside
 * FullBodyBipedIK's fields.
 */
#include "platform/ik/IKEffector.h"
#include "platform/core/Reflection.h"

namespace platform {

void IKEffector::Describe(TypeBuilder<IKEffector>& t) {
    t.Field("target", &IKEffector::target);
    t.Field("positionWeight", &IKEffector::positionWeight);
    t.Field("rotationWeight", &IKEffector::rotationWeight);
}

TAVREL_REGISTER_RECORD(IKEffector)

}  // namespace platform
