#pragma once
// A plain loading bar for menu scenes: shows its panel and loads a scene in
// place of the current ones, with the bar and a percentage following the
// load. A scene outside the build list is refused (logged) and the panel is
// hidden again, so the menu stays usable.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

class LoadingScript : public platform::Component {
public:
    platform::Ref<platform::Slider> LoadingSlider;
    platform::Ref<platform::Text> LoadingText;
    platform::Ref<platform::SceneObject> Loading;

    // The engine's load progress at which a scene is ready (shown as full).
    static constexpr float kReadyProgress = 0.9f;

    // The registered bar; searched for when unset.
    static platform::Ref<LoadingScript> Instance();

    // Starts the loading bar routine for `scene`.
    void SceneLoad(std::string scene);
    // Shows a load progress (0..0.9 while loading) on the bar and the text:
    // the bar full at 0.9, the text the whole percentage followed by "%".
    void ShowProgress(float loadProgress);

    void Awake() override;

    static void Describe(platform::TypeBuilder<LoadingScript>& t);

private:
    platform::Routine LoadRoutine(std::shared_ptr<platform::SceneLoadOperation> op);

    using Accessor =
        platform::SingleInstance<LoadingScript, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<LoadingScript> _Instance;

    std::shared_ptr<platform::SceneLoadOperation> operation;
    platform::RoutineHandle routine_;
    std::string percent_;  // reused text buffer
};

}  // namespace game
