/*
 * Allocates a zeroed buffer of four bytes per pixel and frees it on request.
 */
#include "platform/video/RenderTarget.h"

#include <algorithm>

namespace platform {

// Sides are raised to at least 1, so 0 x 5 becomes 1 x 5 with 20 bytes.
RenderTarget::RenderTarget(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0) {}

void RenderTarget::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    released_ = true;
}

}  // namespace platform
