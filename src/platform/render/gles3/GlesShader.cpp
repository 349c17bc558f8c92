/*
 * Turns a pair of GLSL sources into a linked program, passing the driver's own log out as text
 * when a step fails. Each failure path deletes the GL objects made so far, so a returned 0 leaves
 * nothing for the caller to free.
 */
#include "platform/render/gles3/GlesShader.h"

namespace platform {

namespace {

GLuint Compile(GLenum type, const char* src, const char* what, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so a driver that writes no log gives an empty string; longer logs are cut
        // to fit.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(what) + " shader does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, what, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program, so neither
    // outcome of the link has to free them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string(what) + " shaders do not link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace platform
