#pragma once
/// Whether this thread has a current OpenGL context (a WebGL one in the browser): GL objects are made
/// and freed only while it has one.

namespace platform {

bool HasCurrentGlContext();

}  // namespace platform
