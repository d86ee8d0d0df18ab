#include "platform/sdl/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace tk {

#ifdef __EMSCRIPTEN__
// The browser build links the libraries in and never opens one.
SharedLibrary::SharedLibrary(const char* file) : m_file(file) {
}
void* SharedLibrary::Symbol(const char*) {
    return nullptr;
}
#else
SharedLibrary::SharedLibrary(const char* file) : m_file(file) {
    // Never closed: fonts, sounds and devices made through it live as long as the game.
    m_handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = "cannot load " + m_file + (why ? std::string(": ") + why : std::string());
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!m_handle) return nullptr;
    void* f = dlsym(m_handle, name);
    if (!f && m_error.empty()) m_error = m_file + " has no " + name;
    return f;
}
#endif

} // namespace tk
