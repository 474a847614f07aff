/*
 * Holds the GL function pointers and fills, clears and guards them. Each pass over the shared list
 * covers the same names: null definition, lookup in Load, reset in Unload. The loaded flag becomes
 * true only when the whole lookup succeeds, and CheckErrors depends on it.
 */
#include "engine/render/gl.h"

#include <string>

#include "engine/core/log.h"

namespace engine::gl {

#define BW_GL_DEFINE(type, name) type name = nullptr;
BW_GL_FUNCTIONS(BW_GL_DEFINE)
#undef BW_GL_DEFINE

namespace {
bool loaded = false;
}

bool Load(void* (*getProcAddress)(const char* name)) {
    bool ok = true;
#define BW_GL_RESOLVE(type, name)                                     \
    name = reinterpret_cast<type>(getProcAddress(#name));             \
    if (!name) {                                                      \
        Log::Error(std::string("OpenGL function missing: ") + #name); \
        ok = false;                                                   \
    }
    // A missing function does not stop the lookup, so one run logs every missing name.
    BW_GL_FUNCTIONS(BW_GL_RESOLVE)
#undef BW_GL_RESOLVE
    loaded = ok;
    return ok;
}

bool Loaded() {
    return loaded;
}

void Unload() {
#define BW_GL_CLEAR(type, name) name = nullptr;
    BW_GL_FUNCTIONS(BW_GL_CLEAR)
#undef BW_GL_CLEAR
    loaded = false;
}

bool CheckErrors(const char* where) {
    // Before a successful Load, glGetError may still be a null pointer.
    if (!loaded) return true;
    bool clean = true;
    // GL can hold several error flags and returns one per call, so it is read until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Error(std::string("OpenGL error 0x") +
                   [&] {
                       char buf[16];
                       std::snprintf(buf, sizeof buf, "%04X", e);
                       return std::string(buf);
                   }() +
                   " at " + where);
        clean = false;
    }
    return clean;
}

}  // namespace engine::gl
