#include "platform/audio/AudioState.h"

#include "platform/core/Engine.h"

namespace platform::detail {

namespace {
class AudioHost final : public Component {
public:
    AudioState state;
};
}  // namespace

AudioState& CurrentAudioState() {
    static Ref<AudioHost> host;
    static AudioState fallback;
    if (AudioHost* h = host.Get()) return h->state;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return fallback;
    GameObject& go = GameObject::Create("[Audio]", &engine->KeptScene());
    host = Ref<AudioHost>(&go.AddComponent<AudioHost>());
    return host->state;
}

}  // namespace platform::detail
