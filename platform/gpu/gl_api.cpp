/*
 * Looks up each OpenGL entry point by name through SDL; a required one that is not found ends the
 * load, an optional one stays null.
 */
#include "platform/gpu/gl_api.h"

#include <SDL.h>

namespace plat::gl {

bool LoadApi(Api* api, const char** missing) {
#define PLAT_GL_LOAD(type, name)                                              \
    api->name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));          \
    if (!api->name) {                                                          \
        if (missing) *missing = #name;                                         \
        return false;                                                          \
    }
    // Returns at the first gap with api partly filled; missing points at a string literal.
    PLAT_GL_FUNCTIONS(PLAT_GL_LOAD)
#undef PLAT_GL_LOAD
#define PLAT_GL_LOAD_OPTIONAL(type, name) api->name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
    PLAT_GL_OPTIONAL_FUNCTIONS(PLAT_GL_LOAD_OPTIONAL)
#undef PLAT_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace plat::gl
