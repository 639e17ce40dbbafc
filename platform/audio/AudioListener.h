#pragma once
// The listener: master volume and pause, one per engine (a new engine starts
// at volume 1, not paused). The component marks the listening object in a
// scene; the settings are static, as every source hears the same listener.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

class AudioListener : public Component {
public:
    // 0..1 (clamped).
    static float GetVolume();
    static void SetVolume(float volume);
    // While paused, sources without ignoreListenerPause stop advancing.
    static bool GetPause();
    static void SetPause(bool paused);

    static void Describe(TypeBuilder<AudioListener>& t);
};

}  // namespace platform
