// The UI builds its atlas' smaller levels on the CPU instead of asking the driver for a mipmap
// of the whole shared texture: the levels must look like the driver's. The software rasteriser
// the tests run on rounds exactly so; a GPU may differ by one step.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/gles3/Mipmap.h"

using namespace platform;
using namespace windowtest;

namespace {

TEST(MipmapDriverTest, LevelsBuiltOnTheCpuMatchTheDriversMipmap) {
    TOLVANE_SKIP_WITHOUT_DISPLAY();
    SdlWindow window;
    std::string error;
    ASSERT_EQ(window.Open(SmallWindow(), error), SdlWindow::OpenResult::Ok) << error;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && std::string(renderer).find("llvmpipe") != std::string::npos;

    constexpr int kSize = 128;
    std::vector<uint8_t> level(kSize * kSize * 4);
    std::mt19937 random(7);
    for (uint8_t& b : level) b = static_cast<uint8_t>(random() & 0xFF);
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    for (int k = 1, size = kSize / 2; size >= 1; ++k, size /= 2) {
        SCOPED_TRACE("level " + std::to_string(k));
        std::vector<uint8_t> mine(static_cast<size_t>(size) * size * 4), driver(mine.size());
        HalveRgba(level.data(), size * 2, size * 2, mine.data());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, k);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
        int differ = 0, far = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
            differ += mine[i] != driver[i];
            far += std::abs(mine[i] - driver[i]) > 1;
        }
        EXPECT_EQ(far, 0);
        if (software) {
            EXPECT_EQ(differ, 0) << "of " << mine.size();
        }
        level = driver;  // each level from the driver's one above, so a difference does not grow
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    window.Close();
}

}  // namespace
