/*
 * Turns a pair of shader sources into a linked program and manages who deletes it. `Build`
 * compiles the vertex and then the fragment shader, links them and frees both, passing on the
 * driver's log if a step fails. The resulting `Program` is the single owner of its OpenGL name:
 * moving hands the name over and leaves 0 behind.
 */
#include "platform/render/gl/GlProgram.h"

#include <string_view>
#include <vector>

#include "platform/render/GlContext.h"

namespace platform::gl {

namespace {

#ifdef __EMSCRIPTEN__
/// The shaders are written in GLSL 3.30 core; WebGL 2 takes the same code as GLSL ES 3.00, which wants
/// its own version line and a precision for floats and integers.
std::string ForWebGl(std::string_view source) {
    constexpr std::string_view desktop = "#version 330 core\n";
    // A version line has to come first in a shader, so the desktop one is removed before the new
    // one is put in front. Only an exact match, newline included, is removed.
    if (source.substr(0, desktop.size()) == desktop) source.remove_prefix(desktop.size());
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + std::string(source);
}
#endif

Result<GLuint> Compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
    const std::string text = ForWebGl(source);
    // `text` has to stay alive until `glShaderSource` has copied it, as `source` now points into
    // it.
    source = text.c_str();
#endif

    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so that an empty log still reads as an empty string.
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        return Failure{"the " + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                       " shader does not compile: " + std::string(log.data())};
    }
    return shader;
}

}  // namespace

Result<Program> Program::Build(const std::string& name, const char* vertexSource,
                               const char* fragmentSource) {
    auto vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return Failure{vertex.error()};
    auto fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        // The vertex shader has already compiled by now and would otherwise leak.
        glDeleteShader(*vertex);
        return Failure{fragment.error()};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // Done before the link status is read, so both outcomes free the shaders; a linked program no
    // longer needs them.
    glDetachShader(program, *vertex);
    glDetachShader(program, *fragment);
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        glDeleteProgram(program);
        return Failure{"the " + name + " shader program does not link: " + std::string(log.data())};
    }
    return Program(program);
}

Program& Program::operator=(Program&& other) noexcept {
    // Without this test, a move onto itself would delete the program it is meant to keep.
    if (this != &other) {
        if (id_ != 0 && HasCurrentGlContext()) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Program::~Program() {
    // An id of 0 marks an empty or moved-from program, and deleting needs a current context.
    if (id_ != 0 && HasCurrentGlContext()) glDeleteProgram(id_);
}

}  // namespace platform::gl
