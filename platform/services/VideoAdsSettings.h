#pragma once
// Scene-side controls of the video-ads stand-in: its simulated durations, and operations that a
// script, a test button or the video overlay's skip control call to skip or click the video on
// screen or to make the next step fail. Place it on the video ad handler's object, which survives
// scene loads, so that scripts reach it in every scene ({"call":"VideoAdsSettings.SkipVideo"}).

#include "platform/core/Component.h"

namespace tk {

class VideoAdsService;

class VideoAdsSettings : public Component {
public:
    float initSeconds = 0.5f;        ///< real seconds from initialise to its result
    float loadSeconds = 1.0f;        ///< real seconds from load to its result
    float videoSeconds = 5.0f;       ///< real seconds a video plays unless skipped
    bool failInitialization = false; ///< every initialisation fails while set

    /// Hands the fields to the service.
    void Awake() override;

    /// Sets `failInitialization` and hands it to the service.
    void FailInitialization(bool fail);
    /// The next load fails (NoFill).
    void FailNextLoad();
    /// The next show of a loaded placement fails (VideoPlayerError).
    void FailNextShow();
    /// The next video that starts ends in the indeterminate state.
    void EndNextShowIndeterminate();
    /// Skips the video on screen (completes as skipped).
    void SkipVideo();
    /// Clicks the video on screen.
    void ClickVideo();

private:
    [[nodiscard]] VideoAdsService& service() const;
};

} // namespace tk
