#pragma once
// The alarm squad. PlayerDetect() starts the alarm sound on Source (from the
// beginning, also when it already plays) and activates every member of
// SpecialCommandoes (authored inactive).
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class SecurityForce : public platform::Component {
public:
    platform::Ref<platform::AudioSource> Source;
    std::vector<platform::Ref<platform::SceneObject>> SpecialCommandoes;

    void PlayerDetect();

    static void Describe(platform::TypeBuilder<SecurityForce>& t);
};

}  // namespace game
