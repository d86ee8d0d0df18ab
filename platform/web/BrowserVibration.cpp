/*
 * Passes a pulse's length to Emscripten's vibrate call, ignoring its result.
 */
#include "platform/web/BrowserVibration.h"

#include <emscripten/html5.h>

namespace tk {

void BrowserVibration::Pulse(float /*strength*/, int milliseconds) {
    emscripten_vibrate(milliseconds);
}

} // namespace tk
