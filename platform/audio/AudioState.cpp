#include "platform/audio/AudioState.h"

#include "platform/core/Engine.h"

namespace platform::detail {

AudioState& CurrentAudioState() {
    static AudioState fallback;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return fallback;
    if (AudioState* s = engine->FindService<AudioState>()) return *s;
    return engine->AddService(std::make_unique<AudioState>(), false);
}

}  // namespace platform::detail
