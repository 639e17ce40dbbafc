/*
 * Registers the RawImage component, whose description adds nothing to that of Graphic.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/Reflection.h"

namespace platform {
void RawImage::Describe(TypeBuilder<RawImage>& t) { t.Base<Graphic>(); }
}  // namespace platform

using platform::RawImage;
TAVREL_REGISTER_COMPONENT(RawImage)
