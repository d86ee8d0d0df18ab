/*
 * Wraps SDL_OpenURL in a named function backend: a result of 0 counts as success, anything else
 * returns false with SDL's own error text.
 */
#include "platform/sdl/SdlUrlBackend.h"

#include <SDL.h>

namespace tk {

std::unique_ptr<UrlBackend> CreateSdlUrlBackend() {
    return std::make_unique<FunctionUrlBackend>("SDL_OpenURL",
                                                [](const std::string& address, std::string& error) {
                                                    if (SDL_OpenURL(address.c_str()) == 0) return true;
                                                    error = SDL_GetError();
                                                    return false;
                                                });
}

} // namespace tk
