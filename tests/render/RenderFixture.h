#pragma once
// An offscreen GLES context shared by the image tests of one suite, and the
// steps of drawing a test world's frame into it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/os/Device.h"
#include "platform/render/FontTextLayout.h"
#include "platform/render/RenderExtract.h"
#include "platform/render/gles/GlyphAtlasPages.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/ImageFile.h"
#include "platform/render/gles/OffscreenGl.h"
#include "support/TestWorld.h"

namespace rendertest {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class GlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        context_ = std::make_unique<platform::gles::OffscreenGl>();
        std::string error;
        if (!context_->Create(kWidth, kHeight, error)) {
            setupError_ = error;
            context_.reset();
            return;
        }
        // Which rasteriser drew the images, for reading a failure.
        std::printf("GL: %s\n", platform::gles::DescribeContext().c_str());
    }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override { ASSERT_TRUE(context_) << "no offscreen GLES 3.0 context: " << setupError_; }

    // Extracts and draws the world's current frame; the pixels, rows from the top.
    platform::gles::ImagePixels Draw(testsupport::TestWorld& world, platform::gles::GlesRenderer& renderer) {
        context_->Bind();
        renderer.SetTarget(context_->Framebuffer());
        extractor_.Extract(world.engine(), context_->Width(), context_->Height(), snapshot_);
        renderer.Render(snapshot_);
        EXPECT_EQ(renderer.LastError(), "");
        platform::gles::ImagePixels image;
        image.width = context_->Width();
        image.height = context_->Height();
        context_->ReadPixels(image.rgba);
        return image;
    }

    // Draw with the texts laid out by the fonts and drawn from their glyph
    // atlas, as the window and screenshots draw them; empty on a font failure.
    platform::gles::ImagePixels DrawWithText(testsupport::TestWorld& world) {
        platform::FontTextLayout text;
        std::string error;
        if (!text.Open(error)) {
            ADD_FAILURE() << error;
            return {};
        }
        platform::gles::GlyphAtlasPages pages(text.Atlas());
        extractor_.SetTextLayout(&text);
        platform::gles::GlesRenderer renderer;
        renderer.SetGlyphAtlasSource(&pages);
        platform::gles::ImagePixels image = Draw(world, renderer);
        extractor_.SetTextLayout(nullptr);  // the layout ends here
        return image;
    }

    static void ScreenOf(testsupport::TestWorld& world, int width, int height) {
        world.engine().Service<platform::Device>().SetScreenSize(width, height);
    }

    static std::unique_ptr<platform::gles::OffscreenGl> context_;
    static std::string setupError_;
    platform::RenderExtractor extractor_;
    platform::RenderSnapshot snapshot_;
};

// The colour at pixel (x, y), y from the top.
inline std::array<int, 4> PixelAt(const platform::gles::ImagePixels& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

}  // namespace rendertest
