/*
 * Defines the GL context and setup error that GlTest's tests share.
 */
#include "RenderFixture.h"

namespace rendertest {
std::unique_ptr<platform::gles::OffscreenGl> GlTest::context_;
std::string GlTest::setupError_;
}  // namespace rendertest
