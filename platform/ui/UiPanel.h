#pragma once
// Marks an object as a panel a player sees: each time it becomes active in
// the hierarchy it is reported to the player view under its title (the
// object's name when the title is empty).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace platform {

class UiPanel : public Component {
public:
    std::string title;

    const std::string& Title() const;

    void OnEnable() override;

    static void Describe(TypeBuilder<UiPanel>& t);
};

}  // namespace platform
