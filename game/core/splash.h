#pragma once
// The splash scene's one behaviour: when it first runs it resets the time
// scale, hands over to the main menu through the loading screen's splash load
// and keeps the screen from sleeping for the rest of the run.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace game {

class splash : public platform::Component {
public:
    static constexpr const char* kMenuScene = "MainMenu";

    void Start() override;

    static void Describe(platform::TypeBuilder<splash>&) {}
};

}  // namespace game
