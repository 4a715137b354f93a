#pragma once
/// The fixed-function OpenGL state the renderer's passes draw with (depth and stencil tests, culling,
/// blending, write masks) as one value, the record of what the context holds, and a scope that puts
/// back on the way out whatever a pass changed:
///
///     void GlRenderer::Impl::OpaquePass(FrameStats& stats) {
///         gl::StateScope scope(state, kOpaqueState);  // sets what meshes need...
///         ...
///     }                                               // ...and puts back what was there before
///
/// Every pass starts from, and leaves, the base state (`DrawState{}`): the state of a new context.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2 in the browser build
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl {

/// How drawn colours combine with those already in the picture.
enum class Blending {
    /// Drawn colours replace what is there.
    Off,
    /// Over what is there by the drawn alpha; the picture's alpha gathers coverage.
    Alpha,
};

struct DrawState {
    bool depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool depthWrite = true;
    bool colorWrite = true;
    bool cullFaces = false;
    GLenum cullFace = GL_BACK;
    GLenum frontFace = GL_CCW;
    Blending blending = Blending::Off;
    bool scissorTest = false;
    bool stencilTest = false;
    GLuint stencilWriteMask = ~0u;
    GLenum stencilFunc = GL_ALWAYS;
    GLint stencilRef = 0;
    GLuint stencilReadMask = ~0u;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilDepthFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;

    bool operator==(const DrawState&) const = default;
};

/// What the context holds, as last set through it. Only the calls for what differs reach the driver.
/// Nothing else may change these states between `Reset` and the end of the frame, or the record no
/// longer tells the truth.
class StateTracker {
public:
    const DrawState& Current() const { return current_; }
    /// Sets the context to `wanted`, issuing the calls for what differs from the record.
    void Apply(const DrawState& wanted);
    /// Sets all of `wanted`, whatever the record says: for the start of a frame, after others
    /// may have used the context.
    void Reset(const DrawState& wanted = {});

private:
    void Write(const DrawState& wanted, bool everything);
    DrawState current_;
};

/// Notes the state on entry and puts it back on the way out; what a pass sets in between (through
/// `Apply` or the tracker) is undone with it.
class StateScope {
public:
    explicit StateScope(StateTracker& tracker) : tracker_(tracker), saved_(tracker.Current()) {}
    StateScope(StateTracker& tracker, const DrawState& wanted) : StateScope(tracker) {
        tracker.Apply(wanted);
    }
    ~StateScope() { tracker_.Apply(saved_); }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

    void Apply(const DrawState& wanted) { tracker_.Apply(wanted); }
    const DrawState& Current() const { return tracker_.Current(); }

private:
    StateTracker& tracker_;
    DrawState saved_;
};

}  // namespace platform::gl
