/*
 * Sends draw state to OpenGL while skipping the calls for values the context already holds. Apply
 * compares the whole wanted state with the record and goes on to Write only when they differ;
 * Write then compares value by value. Reset takes the same path with the comparisons overridden,
 * which brings record and context together whatever either held before.
 */
#include "platform/gl/GlState.h"

namespace platform::gl {

namespace {

void Toggle(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

void StateTracker::Apply(const DrawState& wanted) {
    if (wanted != current_) Write(wanted, false);
}

void StateTracker::Reset(const DrawState& wanted) {
    Write(wanted, true);
}

void StateTracker::Write(const DrawState& w, bool everything) {
    const DrawState& c = current_;
    if (everything || w.depthTest != c.depthTest) Toggle(GL_DEPTH_TEST, w.depthTest);
    if (everything || w.depthFunc != c.depthFunc) glDepthFunc(w.depthFunc);
    if (everything || w.depthWrite != c.depthWrite) glDepthMask(w.depthWrite ? GL_TRUE : GL_FALSE);
    if (everything || w.colorWrite != c.colorWrite) {
        const GLboolean on = w.colorWrite ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
    }
    if (everything || w.cullFaces != c.cullFaces) Toggle(GL_CULL_FACE, w.cullFaces);
    if (everything || w.cullFace != c.cullFace) glCullFace(w.cullFace);
    if (everything || w.frontFace != c.frontFace) glFrontFace(w.frontFace);
    if (everything || w.blending != c.blending) {
        if (w.blending == Blending::Alpha) {
            glEnable(GL_BLEND);
            // Alpha uses a source factor of one so that coverage adds up: drawing 0.5 over 0.5
            // leaves 0.5 + 0.5 * (1 - 0.5) = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ZERO);
        }
    }
    if (everything || w.scissorTest != c.scissorTest) Toggle(GL_SCISSOR_TEST, w.scissorTest);
    if (everything || w.stencilTest != c.stencilTest) Toggle(GL_STENCIL_TEST, w.stencilTest);
    if (everything || w.stencilWriteMask != c.stencilWriteMask) glStencilMask(w.stencilWriteMask);
    // One GL call sets these three values together, so a change in one resends all three.
    if (everything || w.stencilFunc != c.stencilFunc || w.stencilRef != c.stencilRef ||
        w.stencilReadMask != c.stencilReadMask) {
        glStencilFunc(w.stencilFunc, w.stencilRef, w.stencilReadMask);
    }
    if (everything || w.stencilFail != c.stencilFail || w.stencilDepthFail != c.stencilDepthFail ||
        w.stencilPass != c.stencilPass) {
        glStencilOp(w.stencilFail, w.stencilDepthFail, w.stencilPass);
    }
    // Stored last, because `c` refers to this record and the comparisons above need its old
    // values.
    current_ = w;
}

}  // namespace platform::gl
