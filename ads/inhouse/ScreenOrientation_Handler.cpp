/*
 * Fits an in-house view to the current orientation and device type. OnEnable hands SetOrientation
 * to a repeating routine that runs on AddsCalling, and OnDisable stops it through the same host,
 * using the handle kept in placement_. Each pass reads the settings afresh, so a late change of
 * orientation is picked up by the next one.
 */
#include "ads/inhouse/ScreenOrientation_Handler.h"

#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/DeviceTypeChecker.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace ads {

void ScreenOrientation_Handler::OnEnable() {
    AddsCalling* calling = AddsCalling::Instance();
    // Without an active host there is nothing to run the repeated placement on, so the view is
    // placed once, right now.
    if (!calling || !calling->GetSceneObject().ActiveInHierarchy()) {
        SetOrientation();
        return;
    }
    if (placement_) calling->StopRoutine(placement_);
    // The routine belongs to AddsCalling and may outlive this view, so it holds a Ref and not a
    // bare pointer; once the view is gone, Get() yields null and the pass does nothing.
    placement_ = calling->StartRoutine(calling->RunFunctionForDuration(
        [self = platform::Ref<ScreenOrientation_Handler>(this)] {
            if (ScreenOrientation_Handler* handler = self.Get()) handler->SetOrientation();
        },
        2.0f, 0.1f));
}

void ScreenOrientation_Handler::OnDisable() {
    if (!placement_) return;
    if (AddsCalling* calling = AddsCalling::Instance()) calling->StopRoutine(placement_);
    placement_ = {};
}

void ScreenOrientation_Handler::SetImageTransform(platform::UiRect& uiElement, const platform::Vector2& pos,
                                                  const platform::Vector2& size) {
    uiElement.offsetFromAnchor = pos;
    uiElement.sizeAdjust = size;
}

void ScreenOrientation_Handler::SetOrientation() {
    uiElement = GetSceneObject().GetComponent<platform::UiRect>();
    const Adds* adds = Adds::Instance();
    // Without settings the screen is taken as landscape.
    const bool portrait = adds && adds->IsPortrait();
    if (m_Inhouse == InHouseType::Native) {
        platform::Transform* parent = portrait ? Potrait_Container.Get() : Landscape_Container.Get();
        if (parent) GetTransform().SetParent(parent, false);
        if (uiElement) {
            // Anchors at opposite corners, with zero offset and zero size adjustment, make the
            // view exactly as large as its parent.
            uiElement->minAnchor = {0.0f, 0.0f};
            uiElement->maxAnchor = {1.0f, 1.0f};
            SetImageTransform(*uiElement, {0.0f, 0.0f}, {0.0f, 0.0f});
        }
        // Both containers are handled, not just the new parent: each is made active with its own
        // image switched off, so the one not in use draws no background.
        for (platform::Transform* container : {Landscape_Container.Get(), Potrait_Container.Get()}) {
            if (!container) continue;
            if (auto* image = container->GetSceneObject().GetComponent<platform::Image>()) image->SetEnabled(false);
            container->GetSceneObject().SetActive(true);
        }
        return;
    }
    // Only the sizing below needs the rectangle; the native branch above moves the view to its
    // container even without one.
    if (!uiElement) return;
    // Orientation is decided before the device type, so a tablet in landscape gets the same values
    // as a phone.
    if (!portrait) {
        SetImageTransform(*uiElement, {0.0f, 0.0f}, {0.0f, 850.0f});
    } else if (DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Tablet) {
        SetImageTransform(*uiElement, {0.0f, 250.0f}, {0.0f, 600.0f});
    } else {
        SetImageTransform(*uiElement, {0.0f, 350.0f}, {0.0f, 480.0f});
    }
}

void ScreenOrientation_Handler::Describe(platform::TypeBuilder<ScreenOrientation_Handler>& t) {
    t.Field("m_Inhouse", &ScreenOrientation_Handler::m_Inhouse);
    t.Field("Landscape_Container", &ScreenOrientation_Handler::Landscape_Container);
    t.Field("Potrait_Container", &ScreenOrientation_Handler::Potrait_Container);
    t.Method("SetOrientation", &ScreenOrientation_Handler::SetOrientation);
}

}  // namespace ads

using ads::InHouseType;
using ads::ScreenOrientation_Handler;
TAVREL_REGISTER_ENUM(InHouseType, {{"AppOpen", InHouseType::AppOpen}, {"Native", InHouseType::Native}})
TAVREL_REGISTER_COMPONENT(ScreenOrientation_Handler)
