#pragma once
// Places an in-house view for the current screen: the native view goes
// under the portrait or landscape container and fills it; the app-open view
// takes a position and size by orientation and by phone or tablet. While
// enabled it places the view every 0.1 s of real time for 2 s, since the
// orientation may still be settling.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/ui/UiRect.h"

namespace ads {

enum class InHouseType : std::int32_t { AppOpen = 0, Native = 1 };

class ScreenOrientation_Handler : public platform::Component {
public:
    InHouseType m_Inhouse = InHouseType::AppOpen;
    platform::Ref<platform::Transform> Landscape_Container;
    platform::Ref<platform::Transform> Potrait_Container;
    platform::UiRect* uiElement = nullptr;

    void SetOrientation();
    static void SetImageTransform(platform::UiRect& uiElement, const platform::Vector2& pos,
                                  const platform::Vector2& size);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<ScreenOrientation_Handler>& t);

private:
    platform::RoutineHandle placement_;
};

}  // namespace ads
