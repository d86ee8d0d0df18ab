#pragma once
// The window's opener of external pages: SDL's own SDL_OpenURL, which hands the address to the
// system (xdg-open on Linux desktops) without a shell.

#include <memory>

#include "platform/services/UrlBackend.h"

namespace tk {

/// A backend that opens checked addresses through SDL_OpenURL and reports SDL's error.
std::unique_ptr<UrlBackend> CreateSdlUrlBackend();

} // namespace tk
