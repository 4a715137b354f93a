#pragma once
/// A picture a camera can be drawn into instead of the screen: a colour texture of a given size with a
/// depth buffer, for a screen raw image to show (`RawImage::Texture`, a `RenderTargetRef`). Needs the
/// renderer's OpenGL context to be current when made, drawn into and destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"

namespace platform {

class RenderTarget {
public:
    /// The largest side a target may have, whatever the driver allows: 64 MB of colour at most.
    static constexpr int kMaxSide = 4096;

    /// Whether targets can be made now: a renderer's OpenGL context is current (a headless run has none).
    static bool IsAvailable();
    /// A target of `width` x `height` pixels (1 to `kMaxSide` each) whose depth buffer has at least
    /// `depthBits` bits (0 to 32; 0: none).
    /// It always has a stencil buffer, so outlines draw into it as on the screen.
    static Result<std::unique_ptr<RenderTarget>> Create(int width, int height, int depthBits = 24);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int DepthBits() const { return depthBits_; }
    /// The OpenGL name of the colour texture (RGBA, 8 bits a channel, its first row at the bottom).
    uint32_t TextureId() const { return texture_; }
    /// The OpenGL name of the framebuffer that draws into it.
    uint32_t FramebufferId() const { return framebuffer_; }

    /// What was drawn into the target: four bytes a pixel, rows from the bottom.
    bool ReadPixels(std::vector<uint8_t>& rgba) const;
    /// Fills the whole target with `color`.
    bool Clear(Color color);
    /// Covers the whole target with a picture of `width` x `height` pixels, four bytes a pixel, rows from
    /// the top (as decoders and image files have them), stretched smoothly to the target's size. The
    /// picture goes through a texture of the target's own, kept for the next picture of that size. A
    /// target belongs to no engine: whoever draws into one that is on show marks its engine's redraw note.
    bool DrawPicture(const uint8_t* rgba, int width, int height);

private:
    RenderTarget() = default;

    int width_ = 0;
    int height_ = 0;
    int depthBits_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    uint32_t depthStencil_ = 0;
    // The picture texture of `DrawPicture`, and the framebuffer it is copied from.
    uint32_t pictureTexture_ = 0;
    uint32_t pictureFramebuffer_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

/// A render target shown somewhere without keeping it: its owner holds the target in a `shared_ptr`,
/// and once the owner lets it go the reference reads as gone instead of dangling. Whoever shows the
/// target takes it for the moment it draws (`Lock`).
class RenderTargetRef {
public:
    RenderTargetRef() = default;
    RenderTargetRef(std::nullptr_t) {}
    RenderTargetRef(const std::shared_ptr<RenderTarget>& target) : target_(target), set_(target != nullptr) {}

    /// Whether a target was given, whether or not it is still there.
    bool IsSet() const { return set_; }
    /// Whether a target was given and has gone since.
    bool IsGone() const { return set_ && target_.expired(); }
    /// The target while its owner keeps it; null when none was given or it has gone.
    std::shared_ptr<const RenderTarget> Lock() const { return target_.lock(); }

    /// Whether this refers to `target`, which is still there (null: refers to no target that is there).
    friend bool operator==(const RenderTargetRef& ref, const RenderTarget* target) {
        return ref.Lock().get() == target;
    }
    friend bool operator==(const RenderTargetRef& ref, std::nullptr_t) { return ref.Lock() == nullptr; }

private:
    std::weak_ptr<const RenderTarget> target_;
    bool set_ = false;
};

}  // namespace platform
