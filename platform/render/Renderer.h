#pragma once
// A renderer draws snapshots. Implementations: NullRenderer (headless: counts
// and hashes what it was given) and the GLES one (platform/render/gles,
// linked only by the app and its tests).
#include "platform/render/RenderSnapshot.h"

namespace platform {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const RenderSnapshot& snapshot) = 0;
};

}  // namespace platform
