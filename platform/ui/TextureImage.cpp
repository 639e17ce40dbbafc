/*
 * Registers the TextureImage component; its texture is not described, so code must assign it.
 */
#include "platform/ui/TextureImage.h"

#include "platform/core/Reflection.h"

namespace platform {
void TextureImage::Describe(TypeBuilder<TextureImage>& t) { t.Base<Graphic>(); }
}  // namespace platform

using platform::TextureImage;
TAVREL_REGISTER_COMPONENT(TextureImage)
