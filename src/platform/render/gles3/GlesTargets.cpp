#include "platform/render/gles3/GlesRendererImpl.h"

#include <algorithm>

#include "platform/render/RenderScale.h"

namespace platform {

using namespace gles;

namespace {

constexpr GLenum kBgra = 0x80E1;  // GL_EXT_texture_format_BGRA8888

}  // namespace

void GlesRenderer::Impl::ReleaseTarget() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    msaaWidth = msaaHeight = 0;
    msaaChecked = false;
}

void GlesRenderer::Impl::ReleasePost() {
    if (postFbo) glDeleteFramebuffers(1, &postFbo);
    if (skyFbo) glDeleteFramebuffers(1, &skyFbo);
    if (postColor) glDeleteTextures(1, &postColor);
    if (postDepth) glDeleteRenderbuffers(1, &postDepth);
    if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
    if (smoothColor) glDeleteTextures(1, &smoothColor);
    postFbo = skyFbo = postColor = postDepth = smoothFbo = smoothColor = 0;
    postWidth = postHeight = 0;
}

// Binds where this frame's scene is drawn: the multisampled target, the post pass's texture
// (each made or resized as needed) or the window. A target the driver refuses falls back to
// the window for good. Sets whether the post pass smooths this frame.
GlesRenderer::Impl::Target GlesRenderer::Impl::BindTarget(int width, int height) {
    sceneWidth = width;
    sceneHeight = height;
    if (samples <= 1) {
        // Rounded down, so that the cap's scale keeps within its pixels.
        const float scale = std::min(sceneScale > 0 ? sceneScale : RenderScale::Cap(width, height), 1.f);
        const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
        smoothFrame = postAa;
        if ((smoothFrame || viaTexture) && BindPost(w, h)) {
            sceneWidth = w;
            sceneHeight = h;
            return Target::Texture;
        }
        smoothFrame = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return Target::Window;
    }
    if (!msaaFbo || msaaWidth != width || msaaHeight != height) {
        ReleaseTarget();
        // A multisample resolve needs the window's own colour format.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint red = 8, green = 8, alpha = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        const GLenum format = red == 5 && green == 6 ? GL_RGB565 : alpha > 0 ? GL_RGBA8 : GL_RGB8;
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleaseTarget();
            samples = 0;  // this driver cannot: draw straight to the window from now on
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return Target::Window;
        }
        msaaWidth = width;
        msaaHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    return Target::Multisampled;
}

namespace {

// A colour texture of the window's channel order where the driver has it, filtered.
void ColorStorage(int width, int height) {
    while (glGetError() != GL_NO_ERROR) {}
    glTexImage2D(GL_TEXTURE_2D, 0, kBgra, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The smoothed copy of the post pass's texture, made with it and of its size; false where the
// driver refuses it (the frame is then scaled up unsmoothed).
bool GlesRenderer::Impl::BindSmooth() {
    if (!smoothFbo) {
        glGenFramebuffers(1, &smoothFbo);
        glGenTextures(1, &smoothColor);
        glBindTexture(GL_TEXTURE_2D, smoothColor);
        ColorStorage(postWidth, postHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &smoothFbo);
            smoothFbo = 0;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
    return true;
}

bool GlesRenderer::Impl::BindPost(int width, int height) {
    if (!postFbo || postWidth != width || postHeight != height) {
        ReleasePost();
        glGenFramebuffers(1, &postFbo);
        glGenTextures(1, &postColor);
        glGenRenderbuffers(1, &postDepth);
        glBindTexture(GL_TEXTURE_2D, postColor);
        // The window's own channel order where the driver has it: the copy into the window
        // is then a plain one, and the sky's fill takes the fast path.
        ColorStorage(width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, postDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, postDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleasePost();
            postAa = viaTexture = false;
            return false;
        }
        glGenFramebuffers(1, &skyFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleasePost();
            postAa = viaTexture = false;
            return false;
        }
        postWidth = width;
        postHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
    return true;
}

void GlesRenderer::Impl::Resolve(int width, int height) {
    // Errors are asked for once per target only: glGetError can stall a threaded driver.
    while (!msaaChecked && glGetError() != GL_NO_ERROR) {}
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!msaaChecked && glGetError() != GL_NO_ERROR) {
        // The driver refuses this resolve: this frame is lost, the next ones go straight to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseTarget();
        samples = 0;
        return;
    }
    msaaChecked = true;
    // Tiled GPUs need not write the samples back to memory.
    const GLenum discard[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, discard);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
