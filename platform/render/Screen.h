#pragma once
// What the game asks of the screen: a resolution and full-screen flag, and the orientation with its
// auto-rotation permissions. The window (or the headless runner) reads the requests.

#include "platform/core/EngineService.h"

namespace tk {

class Engine;

enum class ScreenOrientation {
    Unspecified = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen : public EngineService {
public:
    explicit Screen(Engine&) {}

    /// Asks for a resolution in pixels and full screen or a window.
    void SetResolution(int w, int h, bool full) {
        requestedWidth = w;
        requestedHeight = h;
        fullScreen = full;
        ++resolutionRequests;
    }
    /// Asks for full screen at the resolution asked for last. A browser grants it only close to the
    /// player's gesture: ask from a button's press, not from a timer.
    void RequestFullScreen() { SetResolution(requestedWidth, requestedHeight, true); }

    int width = 1024; ///< current size in pixels
    int height = 576;
    int requestedWidth = 1024;
    int requestedHeight = 576;
    bool fullScreen = false;
    int resolutionRequests = 0;

    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

} // namespace tk
