/*
 * Keeps the list of OpenGL functions in one place as two macros that take another macro, and
 * expands them into Api, a struct of function pointers. The loader in gl_api.cpp expands the same
 * lists again, so a pointer's declaration and its lookup cannot drift apart. GlContext holds the
 * filled table and hands it to the device for its GL calls. A missing entry of the first list
 * makes loading fail; those of the second list may stay null, so their users test the pointer
 * first.
 */
#pragma once
// The OpenGL entry points the platform layer uses, loaded at run time from
// the current context. Inside platform/gpu only.

#include <GL/glcorearb.h>

// Each row pairs a pointer type from glcorearb.h with the exact name of the function. The name is
// used twice: as the member of Api and, turned into a string, as the key of the lookup. A GL
// function that the code newly calls needs a row here, and the backslash must stay on every row
// but the last, since the list is one macro. A row added here also becomes a condition for
// starting: without that entry LoadApi returns false and GlContext::Create fails.
#define PLAT_GL_FUNCTIONS(X)                                        \
    X(PFNGLGETSTRINGPROC, glGetString)                              \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                          \
    X(PFNGLGETERRORPROC, glGetError)                                \
    X(PFNGLVIEWPORTPROC, glViewport)                                \
    X(PFNGLCLEARCOLORPROC, glClearColor)                            \
    X(PFNGLCLEARPROC, glClear)                                      \
    X(PFNGLFINISHPROC, glFinish)                                    \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                          \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                            \
    X(PFNGLREADPIXELSPROC, glReadPixels)                            \
    X(PFNGLENABLEPROC, glEnable)                                    \
    X(PFNGLDISABLEPROC, glDisable)                                  \
    X(PFNGLSCISSORPROC, glScissor)                                  \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                              \
    X(PFNGLCOLORMASKPROC, glColorMask)                              \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                          \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                    \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                          \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                      \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                            \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                      \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                      \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                          \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                    \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                          \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)              \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                  \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)            \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                  \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)        \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)    \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                  \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                            \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                      \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                            \
    X(PFNGLBUFFERDATAPROC, glBufferData)                            \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                      \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                    \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                          \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                  \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)            \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)          \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                            \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)    \
    X(PFNGLCREATESHADERPROC, glCreateShader)                        \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                        \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                      \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                          \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                        \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                      \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                        \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)            \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                          \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                        \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)              \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                      \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)            \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                              \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                              \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                            \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)

// Entries a 3.3 driver may lack; null when missing.
#define PLAT_GL_OPTIONAL_FUNCTIONS(X)                               \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary)                \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)                      \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)

namespace plat::gl {

// The members carry the GL names, so a call reads like ordinary GL, as in g.glClear(...), but goes
// through this table. The pointers are null until LoadApi has run, and what it stores came from
// the context that was current then.
struct Api {
// For the row of glClear this gives the member "PFNGLCLEARPROC glClear = nullptr;".
#define PLAT_GL_DECLARE(type, name) type name = nullptr;
    PLAT_GL_FUNCTIONS(PLAT_GL_DECLARE)
    PLAT_GL_OPTIONAL_FUNCTIONS(PLAT_GL_DECLARE)
#undef PLAT_GL_DECLARE
};

// Fills api from the current context; false names the first missing entry.
bool LoadApi(Api* api, const char** missing);

}  // namespace plat::gl
