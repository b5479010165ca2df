#pragma once
// One shader stage compiled from its source; 0, with the driver's words added to `log`, when the
// driver refuses it. Shared by the renderer's programs and the particles'.
#include <string>

#include "platform/render/gl.h"

namespace engine {

inline GLuint compileShaderStage(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace engine
