#pragma once
// The OpenGL entry points of the render layer: libepoxy on the desktop (GL 3.3 core or GLES 3.0,
// chosen at run time), the GLES 3 header in the browser, where WebGL 2 is OpenGL ES 3.0.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// gl2ext.h needs the types gl3.h declares.
#include <GLES2/gl2ext.h>
inline bool epoxy_is_desktop_gl() { return false; }
#else
#include <epoxy/gl.h>
#endif
