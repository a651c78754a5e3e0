#pragma once
// The OpenGL entry points the platform layer uses, loaded at run time from
// the current context. Inside platform/gpu only.

#include <GL/glcorearb.h>

#define PLAT_GL_FUNCTIONS(X)                                    \
    X(PFNGLGETSTRINGPROC, glGetString)                          \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                      \
    X(PFNGLGETERRORPROC, glGetError)                            \
    X(PFNGLVIEWPORTPROC, glViewport)                            \
    X(PFNGLCLEARCOLORPROC, glClearColor)                        \
    X(PFNGLCLEARPROC, glClear)                                  \
    X(PFNGLFINISHPROC, glFinish)                                \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                      \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                        \
    X(PFNGLREADPIXELSPROC, glReadPixels)

namespace plat::gl {

struct Api {
#define PLAT_GL_DECLARE(type, name) type name = nullptr;
    PLAT_GL_FUNCTIONS(PLAT_GL_DECLARE)
#undef PLAT_GL_DECLARE
};

// Fills api from the current context; false names the first missing entry.
bool LoadApi(Api* api, const char** missing);

}  // namespace plat::gl
