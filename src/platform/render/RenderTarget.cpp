/*
 * Makes and owns an offscreen OpenGL framebuffer with a colour texture and a depth or stencil
 * buffer, and fills, overwrites or reads back its pixels. Create is the only way to get one: it
 * checks the request, builds the objects and hands over a target only when the driver reports the
 * framebuffer complete. Clear, ReadPixels and DrawPicture return false without a current context.
 * DrawPicture makes a second texture and framebuffer on first use, which stay with the target
 * until its destructor.
 */
#include "platform/render/RenderTarget.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

#include "platform/render/GlContext.h"

namespace platform {

bool RenderTarget::IsAvailable() {
    return HasCurrentGlContext();
}

Result<std::unique_ptr<RenderTarget>> RenderTarget::Create(int width, int height, int depthBits) {
    if (width < 1 || height < 1) {
        return Failure{"a render target of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels cannot be made"};
    }
    if (width > kMaxSide || height > kMaxSide) {
        return Failure{"a render target of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than a render target may be (at most " + std::to_string(kMaxSide) +
                       " pixels a side)"};
    }
    if (depthBits < 0 || depthBits > 32) {
        return Failure{"a render target cannot have a depth buffer of " + std::to_string(depthBits) +
                       " bits"};
    }
    // The size and depth checks above need no OpenGL, so a bad request gets the same message with
    // or without a context; the driver's limit can only be asked for from here on.
    if (!HasCurrentGlContext()) return Failure{"a render target needs a current OpenGL context"};
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        return Failure{"a render target of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than the driver allows (" + std::to_string(maxSize) + ")"};
    }

    // The constructor is private, so std::make_unique cannot reach it. Owning the target from the
    // start lets its destructor delete whatever was generated if the completeness check fails.
    std::unique_ptr<RenderTarget> target(new RenderTarget);
    target->width_ = width;
    target->height_ = height;
    target->depthBits_ = depthBits;

    // The new objects must be bound to be set up, so the caller's texture and renderbuffer are
    // noted here and bound again before either return below.
    GLint previousFramebuffer = 0, previousTexture = 0, previousRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);

    glGenTextures(1, &target->texture_);
    glBindTexture(GL_TEXTURE_2D, target->texture_);
    // A null pointer reserves storage without filling it, so the pixels are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Depth and stencil share one buffer; asked for no depth, the target still gets a stencil buffer.
    const GLenum format = depthBits == 0    ? GL_STENCIL_INDEX8
                          : depthBits <= 24 ? GL_DEPTH24_STENCIL8
                                            : GL_DEPTH32F_STENCIL8;
    // The attachment point has to match the format chosen above: 0 bits gives stencil alone, 16 or
    // 24 gives 24-bit depth with stencil, and 32 gives floating-point depth with stencil.
    const GLenum attachment = depthBits == 0 ? GL_STENCIL_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
    glGenRenderbuffers(1, &target->depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, target->depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);

    glGenFramebuffers(1, &target->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, target->depthStencil_);
    // Has to be asked while the new framebuffer is still bound, as it reports on the bound one;
    // the result is judged only after the bindings are put back.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderbuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return Failure{"a render target of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels with " + std::to_string(depthBits) +
                       " depth bits is not supported by the driver (framebuffer status " +
                       std::to_string(status) + ")"};
    }
    return target;
}

RenderTarget::~RenderTarget() {
    // Without a context the names are gone with it already.
    if (!HasCurrentGlContext()) return;
    // A name of 0 means the object was never made, as with the picture pair when DrawPicture was
    // not called.
    if (pictureFramebuffer_ != 0) glDeleteFramebuffers(1, &pictureFramebuffer_);
    if (pictureTexture_ != 0) glDeleteTextures(1, &pictureTexture_);
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (depthStencil_ != 0) glDeleteRenderbuffers(1, &depthStencil_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool RenderTarget::ReadPixels(std::vector<uint8_t>& rgba) const {
    if (!HasCurrentGlContext() || framebuffer_ == 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // The size is multiplied as size_t, and the buffer must hold every row before OpenGL writes
    // through the raw pointer: 720 x 1280 pixels take 3686400 bytes.
    rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
    // Rows must follow each other without padding to fit that buffer. At an alignment of 8, a row
    // of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return glGetError() == GL_NO_ERROR;
}

bool RenderTarget::Clear(Color color) {
    if (!HasCurrentGlContext() || framebuffer_ == 0) return false;
    // Empties errors left by earlier calls, so that the check at the end speaks only for the calls
    // made here.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    // The clear colour is context-wide state, so it is saved and put back for whoever clears next.
    GLfloat previousColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previous));
    return glGetError() == GL_NO_ERROR;
}

bool RenderTarget::DrawPicture(const uint8_t* rgba, int width, int height) {
    if (!HasCurrentGlContext() || framebuffer_ == 0 || rgba == nullptr || width < 1 || height < 1) {
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    // Everything changed below is saved first: both framebuffer bindings, the texture and the two
    // unpack settings that decide how rgba is read.
    GLint previousRead = 0, previousDraw = 0, previousTexture = 0, previousAlignment = 0,
          previousRowLength = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &previousRowLength);
    // The caller's rows are tightly packed: alignment 1 allows no padding, and row length 0 means
    // each row is exactly width pixels long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    if (pictureTexture_ == 0) glGenTextures(1, &pictureTexture_);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    // The remembered size starts at 0 x 0, so the first picture takes this branch and allocates
    // storage. Later pictures of the same size only replace the pixels, while a new size
    // reallocates under the same texture name.
    if (width != pictureWidth_ || height != pictureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        pictureWidth_ = width;
        pictureHeight_ = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    if (pictureFramebuffer_ == 0) glGenFramebuffers(1, &pictureFramebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
    // A blit copies from the read framebuffer to the draw framebuffer, so the picture is bound to
    // the first and the target to the second.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // The picture's first row is its top and the target's first row is its bottom: copied upside down.
    glBlitFramebuffer(0, 0, width, height, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, previousRowLength);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform
