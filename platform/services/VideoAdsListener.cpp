/*
 * Maps the service's error kinds and completion states to fixed text, with one overload per enum
 * so that the argument's type picks the table. The results are string literals, so they stay valid
 * for the whole run and must not be freed.
 */
#include "platform/services/VideoAdsListener.h"

namespace tk {

const char* VideoAdsName(VideoAdsInitError e) {
    switch (e) {
    case VideoAdsInitError::InvalidArgument:
        return "InvalidArgument";
    case VideoAdsInitError::InternalError:
        return "InternalError";
    }
    // Reached only by a value outside the enum, which a cast can produce; VideoAdsService keeps
    // errors as int and casts them back before asking for a name.
    return "Unknown";
}

const char* VideoAdsName(VideoAdsLoadError e) {
    switch (e) {
    case VideoAdsLoadError::NotInitialized:
        return "NotInitialized";
    case VideoAdsLoadError::InvalidArgument:
        return "InvalidArgument";
    case VideoAdsLoadError::NoFill:
        return "NoFill";
    }
    return "Unknown";
}

const char* VideoAdsName(VideoAdsShowError e) {
    switch (e) {
    case VideoAdsShowError::NotInitialized:
        return "NotInitialized";
    case VideoAdsShowError::NotReady:
        return "NotReady";
    case VideoAdsShowError::AlreadyShowing:
        return "AlreadyShowing";
    case VideoAdsShowError::VideoPlayerError:
        return "VideoPlayerError";
    }
    return "Unknown";
}

const char* VideoAdsName(VideoAdsCompletionState s) {
    switch (s) {
    case VideoAdsCompletionState::Skipped:
        return "Skipped";
    case VideoAdsCompletionState::Completed:
        return "Completed";
    case VideoAdsCompletionState::Indeterminate:
        return "Indeterminate";
    }
    return "Unknown";
}

} // namespace tk
