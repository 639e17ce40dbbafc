#pragma once
// An element that shows a texture drawn at run time (a render target that a
// video player writes), rather than a sprite asset.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/video/RenderTarget.h"

namespace platform {

class TextureImage : public Graphic {
public:
    std::shared_ptr<RenderTarget> texture;

    static void Describe(TypeBuilder<TextureImage>& t);
};

}  // namespace platform
