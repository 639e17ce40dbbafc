#pragma once
// The game's sound effects: the win and lose clips on one source, and the
// button click as a one-shot over whatever is playing.
#include <memory>

#include "platform/core/SingleInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class AudioManager : public platform::Component {
public:
    platform::Ref<platform::AudioSource> aud_Source;
    std::shared_ptr<platform::AudioClip> win;
    std::shared_ptr<platform::AudioClip> buttonclick;
    std::shared_ptr<platform::AudioClip> lose;

    // The registered manager; not searched for when unset.
    static platform::Ref<AudioManager> Instance();

    // The source's clip becomes `win` and plays from the start.
    void activityWin();
    // The source's clip becomes `lose` and plays from the start.
    void HealthLose();
    void buttonClick();

    void Awake() override;

    static void Describe(platform::TypeBuilder<AudioManager>& t);

private:
    using Accessor =
        platform::SingleInstance<AudioManager, platform::WhenUnset::ReturnField, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<AudioManager> _Instance;
};

}  // namespace game
