#pragma once
/// Draws the scene with OpenGL 3.3 core: the background, the main camera's view of the meshes (lit, with
/// glossy highlights and a bright rim), see-through meshes, particles, world text and outlines, then what
/// is drawn over the scene (`DrawOverScene`: meshes, sprites and world text that the world does not hide)
/// and debugging lines, then the screen interface on top. Meshes of one shape are drawn together in one
/// instanced call, opaque ones in any order, see-through ones from back to front.
///
/// Each of those is a pass of its own that sets the OpenGL state it draws with and puts it back after
/// (`gl::DrawState`, `gl::StateScope`). Between frames the context is in the base state, that of a new
/// context: no depth, stencil or scissor test, no blending or culling, every write mask on. The state
/// found at the start of a frame does not matter: the renderer sets it afresh.
///
/// Made once the window's OpenGL context is current, and added to the engine before the window, whose
/// drawing hook shows the finished picture:
///
///     auto window = Window::Open({});
///     auto renderer = GlRenderer::Create();
///     engine.AddSystem(std::move(*renderer));
///     engine.AddSystem(std::move(*window));

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/Handle.h"
#include "platform/core/reflection/Result.h"

namespace platform {

class Camera;
class RenderTarget;
class Scene;

/// The look of the picture.
struct RenderSettings {
    /// The background, from the top of the screen to the bottom.
    Color backgroundTop{0.80f, 0.89f, 0.98f, 1};
    Color backgroundBottom{0.99f, 0.91f, 0.94f, 1};
    /// Towards the light, in world space (from above, to the left, in front of a camera looking along +z).
    Vec3 lightDirection{-0.45f, 0.8f, -0.55f};
    Color lightColor{1.0f, 0.98f, 0.95f, 1};
    /// The ambient light from above and from below.
    Color skyColor{0.56f, 0.60f, 0.68f, 1};
    Color groundColor{0.38f, 0.34f, 0.36f, 1};
};

class GlRenderer final : public EngineSystem {
public:
    /// The passes of a frame, in the order they draw.
    enum class Pass : int {
        Clear,
        Background,
        Opaque,
        SeeThrough,
        Particles,
        WorldText,
        Outlines,
        OverScene,
        DebugLines,
        Interface,
    };
    static constexpr int kPassCount = 10;
    /// A short name of `pass` in lower case, such as "see_through".
    static const char* PassName(Pass pass);
    struct PassCost {
        int drawCalls = 0;
        int triangles = 0;
        /// From the pass's first call until the driver finished its drawing.
        double ms = 0;
    };

    /// What the last frame cost.
    struct FrameStats {
        /// Draw calls of every kind.
        int drawCalls = 0;
        /// Mesh instances drawn, summed over the instanced calls.
        int instances = 0;
        /// Triangles drawn, meshes and quads.
        int triangles = 0;
        /// What each pass cost, by `Pass`: filled only while passes are timed (`SetTimesPasses`).
        PassCost passes[kPassCount]{};
    };

    /// Needs a current OpenGL 3.3 core context; fails, saying why, without one or when a shader does not
    /// build.
    static Result<std::unique_ptr<GlRenderer>> Create(const RenderSettings& settings = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The engine's drawing hook: draws the frame (`DrawFrame`), unless still frames are skipped and
    /// nothing shows differently from the frame drawn last (the engine's `Redraw` note is clear, the
    /// screen's size and the drawables' settings are the same), in which case it leaves the last picture
    /// as it is. The settings' fingerprint is taken only while the note is clear; after a frame drawn
    /// for a mark it is unknown, so the first clear frame is drawn too and leaves its fingerprint.
    void Render(Engine& engine) override;
    /// Draws the frame into the window's back buffer, at the size of `Screen`. `Render` first lets the
    /// scene's drawables that prepare drawing do so (`Drawable::BeforeDrawing`: a video player sends
    /// its frame to the GPU); a caller of `DrawFrame` alone calls `PrepareDrawables` before it.
    void DrawFrame(Engine& engine);
    /// Calls `BeforeDrawing` on the live drawables of `scene` that prepare drawing, in hierarchy order.
    void PrepareDrawables(const Scene& scene);
    /// Whether `Render` may leave a still frame undrawn; off unless asked for (a window that shows the
    /// picture only when one was drawn asks for it).
    void SetSkipsStillFrames(bool skips) { skipsStillFrames_ = skips; }
    bool SkipsStillFrames() const { return skipsStillFrames_; }
    /// Whether this frame's `Render` drew (and so whether there is a new picture to show).
    bool DrewThisFrame() const { return drewThisFrame_; }
    /// Draws the scene as `camera` sees it into `target` (without the screen interface), at the target's
    /// size and shape. Adds to the current frame's stats.
    void RenderCameraTo(Camera& camera, RenderTarget& target);

    const FrameStats& GetStats() const { return stats_; }
    /// Whether to time each pass, waiting for the driver to finish the drawing before and after it so
    /// that its time is its own. This slows the frame; it is for measuring only.
    void SetTimesPasses(bool times);
    const RenderSettings& GetSettings() const { return settings_; }
    /// The background colour at `height` from the bottom (0) to the top (1) of the screen.
    Color BackgroundAt(float height) const;
    /// The background's top and bottom colours behind what `camera` draws (the renderer's own where the
    /// camera leaves its colours transparent, or without a camera).
    std::pair<Color, Color> SkyOf(const Camera* camera) const;

    /// The window's picture as last drawn (call before the window shows it): four bytes a pixel, rows
    /// from the bottom. False when nothing has been drawn yet.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the window's picture as last drawn to a PNG file.
    Result<bool> WriteScreenshot(const std::filesystem::path& file);

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl, const RenderSettings& settings);

    std::unique_ptr<Impl> impl_;
    std::vector<Handle> preparing_;
    RenderSettings settings_;
    FrameStats stats_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    bool skipsStillFrames_ = false;
    bool drewThisFrame_ = false;
    bool digestKnown_ = false;  // whether `lastDigest_` is that of the frame drawn last
    uint64_t lastDigest_ = 0;
};

}  // namespace platform
