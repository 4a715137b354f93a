/*
 * Builds OpenGL programs from shader sources and owns the result. `Build` compiles both shaders
 * through `Compile`, which first has `WithDefines` put the extra lines in, then links them; a
 * failure at any step frees the GL objects made so far and returns the driver's log. A `Program`
 * owns its id alone, and moving hands the id over. Building needs a current GL context.
 */
#include "platform/gl/GlProgram.h"

#include <string_view>
#include <vector>

#include "platform/render/GlContext.h"

namespace platform::gl {

namespace {

/// `source` with `defines` put in after its version line, where the language wants them. The shaders are
/// written in GLSL 3.30 core; WebGL 2 takes the same code as GLSL ES 3.00, which wants its own version
/// line and a precision for floats and integers.
std::string WithDefines(std::string_view source, std::string_view defines) {
    const size_t lineEnd = source.find('\n');
    // The version line keeps its line break, so the defines start on a line of their own. They
    // cannot go before it, as GLSL wants #version ahead of all other code.
    std::string_view version =
        source.substr(0, lineEnd == std::string_view::npos ? source.size() : lineEnd + 1);
    source.remove_prefix(version.size());
#ifdef __EMSCRIPTEN__
    // Matches the whole line exactly; a source with another version line passes through unchanged.
    if (version == "#version 330 core\n")
        version = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#endif
    std::string text(version);
    text += defines;
    // Without this, a last define lacking its line break would run into the first line of the
    // shader.
    if (!defines.empty() && defines.back() != '\n') text += '\n';
    text += source;
    return text;
}

Result<GLuint> Compile(const std::string& name, GLenum kind, const char* source, std::string_view defines) {
    const GLuint shader = glCreateShader(kind);
    const std::string text = WithDefines(source, defines);
    // Points into `text`, which must live until glShaderSource has copied it; the null lengths
    // there mean a null-terminated string.
    source = text.c_str();

    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so the log reads as an empty string when the driver reports no
        // length.
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        return Failure{"the " + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                       " shader does not compile: " + std::string(log.data())};
    }
    return shader;
}

}  // namespace

Result<Program> Program::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                               std::string_view defines) {
    auto vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    if (!vertex) return Failure{vertex.error()};
    auto fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
    if (!fragment) {
        glDeleteShader(*vertex);
        return Failure{fragment.error()};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // The linked program no longer needs its shaders. Deleting an attached shader only marks it,
    // so detaching comes first; doing both before the status check covers success and failure
    // alike.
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
    if (this != &other) {
        // Frees the program held so far before taking the other's. Without a current context the
        // delete call cannot be made, so the old id is just dropped.
        if (id_ != 0 && HasCurrentGlContext()) glDeleteProgram(id_);
        id_ = other.id_;
        // Zero marks the source as empty, so its destructor does not delete the program that has
        // moved here.
        other.id_ = 0;
    }
    return *this;
}

Program::~Program() {
    if (id_ != 0 && HasCurrentGlContext()) glDeleteProgram(id_);
}

}  // namespace platform::gl
