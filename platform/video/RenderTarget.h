#pragma once
// A texture that receives pictures drawn at run time (decoded video frames):
// width x height RGBA pixels, rows top to bottom. Made by code, shared by the
// player that writes it and the element that shows it.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class RenderTarget {
public:
    RenderTarget(int width, int height, int depthBits = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int DepthBits() const { return depthBits_; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Frames written into the target so far.
    std::uint64_t FramesReceived() const { return frames_; }
    void CountFrame() { ++frames_; }
    // Frees the pixels; the target keeps its size but holds nothing.
    void Release();
    bool IsReleased() const { return released_; }

private:
    int width_;
    int height_;
    int depthBits_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t frames_ = 0;
    bool released_ = false;
};

}  // namespace platform
