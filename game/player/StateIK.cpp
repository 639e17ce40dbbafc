/*
 * Translates one on/off status into effector weights and poser states for both hands. SetIk treats
 * the sides separately, and a missing hand target or poser skips just that piece. The enable and
 * disable callbacks use the same path, but stay out of it while HandleFromActionTrigger is set.
 * Body must be assigned as soon as either hand target is.
 */
#include "game/player/StateIK.h"
#include "platform/core/Reflection.h"

namespace game {

namespace {
void SetHand(platform::IKEffector& effector, const platform::Ref<platform::Transform>& target, float w,
             bool position, bool rotation) {
    // Assigned when switching off too; the effector then keeps its target with a weight of 0.
    effector.target = target;
    // A channel whose flag is off keeps its present weight instead of being zeroed. Clearing a
    // flag between switching on and off would therefore leave that weight at 1.
    if (position) effector.positionWeight = w;
    if (rotation) effector.rotationWeight = w;
}

void SetPoser(const platform::Ref<platform::HandPoser>& poser, const platform::Ref<platform::Transform>& root,
              bool status) {
    platform::HandPoser* p = poser.Get();
    if (!p) return;
    // The root is set before the poser is enabled, so it never starts with the previous one;
    // switching off drops the reference.
    p->poseRoot = status ? root : platform::Ref<platform::Transform>();
    p->SetEnabled(status);
}
}  // namespace

void StateIK::SetIk(bool status) {
    const float w = status ? 1.0f : 0.0f;
    if (LeftHand) SetHand(Body->leftHandEffector, LeftHand, w, EffectPostion, EffectRotation);
    if (RightHand) SetHand(Body->rightHandEffector, RightHand, w, EffectPostion, EffectRotation);
    // Posers follow the status even when the hand on that side has no target.
    SetPoser(RightHandPoser, RightHandPoseTransfrom, status);
    SetPoser(LeftHandPoser, LeftHandPoseTransForm, status);
}

void StateIK::OnEnable() {
    if (!HandleFromActionTrigger) SetIk(true);
}

void StateIK::OnDisable() {
    if (!HandleFromActionTrigger) SetIk(false);
}

void StateIK::Describe(platform::TypeBuilder<StateIK>& t) {
    t.Field("HandleFromActionTrigger", &StateIK::HandleFromActionTrigger);
    t.Field("Body", &StateIK::Body);
    t.Field("EffectPostion", &StateIK::EffectPostion);
    t.Field("EffectRotation", &StateIK::EffectRotation);
    t.Field("RightHand", &StateIK::RightHand);
    t.Field("LeftHand", &StateIK::LeftHand);
    t.Field("RightHandPoser", &StateIK::RightHandPoser);
    t.Field("LeftHandPoser", &StateIK::LeftHandPoser);
    t.Field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom);
    t.Field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm);
    t.Method("SetIk", &StateIK::SetIk);
}

}  // namespace game

using game::StateIK;
TAVREL_REGISTER_COMPONENT(StateIK)
