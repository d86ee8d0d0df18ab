// Kept apart from the tests: Xlib's macros (Bool, Status, ...) clash with the engine's names.

#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tk::test {

// Copies the window's pixels into `out` as packed rows of three bytes a pixel, red first. Window 0
// stands for the display's root window. On failure `out` keeps what it held.
bool GrabWindow(const std::string& display, unsigned long window, Grab& out) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window target = window ? window : DefaultRootWindow(d);
    XWindowAttributes attributes;
    bool ok = XGetWindowAttributes(d, target, &attributes) != 0;
    // The image is asked for only when the attributes were read, since its size comes from them.
    XImage* image = ok ? XGetImage(d, target, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                       : nullptr;
    if (image) {
        out.width = attributes.width;
        out.height = attributes.height;
        out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                uint8_t* p = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                                       static_cast<size_t>(x)) *
                                      3];
                // Each mask shows where its channel lies: with a red mask of 0xff0000 the lowest
                // set bit is 16, so pixel 0x4080c0 gives 0xff0000 & pixel = 0x400000, shifted down
                // to 0x40.
                p[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
                p[1] = static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
                p[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return image != nullptr;
}

} // namespace tk::test
