#pragma once
// What the video-ads service reports back: its error kinds and completion states, and the three
// listener interfaces (initialisation, load, show) whose eight calls arrive on the main thread at
// the start of a later frame, never inside the call that asked for them.

#include <string>

namespace tk {

enum class VideoAdsInitError {
    InvalidArgument, ///< the game id is empty
    InternalError,   ///< the service failed (a simulated failure)
};

enum class VideoAdsLoadError {
    NotInitialized,  ///< load asked before initialisation completed
    InvalidArgument, ///< the placement id is empty
    NoFill,          ///< no advertisement to serve (a simulated failure)
};

enum class VideoAdsShowError {
    NotInitialized,   ///< show asked before initialisation completed
    NotReady,         ///< the placement has not loaded (or its video was already shown)
    AlreadyShowing,   ///< another video is on screen
    VideoPlayerError, ///< the video could not play (a simulated failure)
};

/// How a shown video ended. The numbers are the service's own.
enum class VideoAdsCompletionState {
    Skipped = 0,
    Completed = 1,
    Indeterminate = 2,
};

/// The names used in log lines and traces: "InternalError", "NoFill", "Completed", ...
[[nodiscard]] const char* VideoAdsName(VideoAdsInitError e);
[[nodiscard]] const char* VideoAdsName(VideoAdsLoadError e);
[[nodiscard]] const char* VideoAdsName(VideoAdsShowError e);
[[nodiscard]] const char* VideoAdsName(VideoAdsCompletionState s);

/// Told how initialisation ended.
class VideoAdsInitializationListener {
public:
    virtual ~VideoAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VideoAdsInitError error, const std::string& message) = 0;
};

/// Told how loading a placement ended.
class VideoAdsLoadListener {
public:
    virtual ~VideoAdsLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                  const std::string& message) = 0;
};

/// Told what happens to a shown placement: it fails, or starts, may be clicked, and completes.
class VideoAdsShowListener {
public:
    virtual ~VideoAdsShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, VideoAdsShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, VideoAdsCompletionState state) = 0;
};

/// All eight calls, in the order above, for a component that listens to everything (the video ad
/// handler). A listener that is a Component is guarded: once destroyed, its pending calls are dropped.
class VideoAdsListener : public VideoAdsInitializationListener,
                         public VideoAdsLoadListener,
                         public VideoAdsShowListener {};

} // namespace tk
