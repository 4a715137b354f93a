#pragma once
/// A linked OpenGL shader program, and the compiling that makes one.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2 in the browser build
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

#include "platform/core/reflection/Result.h"

namespace platform::gl {

class Program {
public:
    /// Compiles and links `vertexSource` and `fragmentSource`, each with the lines `defines` (such as
    /// "#define MODE 2") put in after its version line; `name` names the program in messages, which
    /// carry the driver's compile or link log.
    static Result<Program> Build(const std::string& name, const char* vertexSource,
                                 const char* fragmentSource, std::string_view defines = {});

    Program() = default;
    Program(Program&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    GLuint Id() const { return id_; }
    /// The location of uniform `name` (-1 when the driver left it out).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    explicit Program(GLuint id) : id_(id) {}
    GLuint id_ = 0;
};

}  // namespace platform::gl
