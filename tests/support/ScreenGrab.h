#pragma once
// Reads what an X11 window (or the whole screen) shows, as the X server has it: a screenshot of the
// real window, not of the game's own idea of its frame.

#include <cstdint>
#include <string>
#include <vector>

namespace tk::test {

struct Grab {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; ///< 3 bytes a pixel, rows from the top

    [[nodiscard]] const uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
    /// The share of the pixels in [x0, x1) x [y0, y1) brighter than near-black, 0..1.
    [[nodiscard]] double LitShare(int x0, int y0, int x1, int y1) const {
        long lit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const uint8_t* p = At(x, y);
                lit += p[0] + p[1] + p[2] > 24;
            }
        return all ? static_cast<double>(lit) / static_cast<double>(all) : 0.0;
    }
};

/// What `window` shows on the X display `display` (":99"); the root window (the whole screen) when
/// `window` is 0. False when it cannot be read.
bool GrabWindow(const std::string& display, unsigned long window, Grab& out);

} // namespace tk::test
