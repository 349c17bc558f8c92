#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace platform {

// Compiles and links a vertex and a fragment shader into a program. Returns its id, or 0 with
// the driver's log in `error` (prefixed by `what`). Needs a current GL context.
GLuint LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string& error);

}  // namespace platform
