#pragma once
// Closes an X11 window the way a window manager does when its close button is clicked.

#include <string>

namespace tk::test {

/// Sends WM_DELETE_WINDOW to `window` on the X display `display` (":99"); false when it cannot.
bool AskWindowToClose(const std::string& display, unsigned long window);

} // namespace tk::test
