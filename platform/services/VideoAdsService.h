#pragma once
// A stand-in for the video-ads service of the second ad network: initialise with a game id, load and
// show full-screen videos by placement id, and report through listeners (VideoAdsListener.h). Each
// video is simulated for a few seconds of real time; the player can skip it or click it; tests and
// scripts can make initialisation, the next load or the next show fail, or end the next show in the
// indeterminate state. Every listener call arrives at the start of a later frame (BeginFrame), in the
// order it happened, never inside the call that caused it, as the real SDK calls back later.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Object.h"
#include "platform/services/VideoAdsListener.h"
#include "platform/ui/UiSystem.h"

namespace tk {

class Engine;

/// How long the simulated steps take, in seconds of real time (they run while the time scale is 0).
struct VideoAdsSimulation {
    double initSeconds = 0.5;  ///< from Initialize to its result
    double loadSeconds = 1.0;  ///< from Load to its result
    double videoSeconds = 5.0; ///< from the start of a video to its natural end
};

class VideoAdsService : public EngineService {
public:
    /// The pointer target of the video's skip control (scripts: `{"tap":"VideoSkip"}`).
    static constexpr const char* kSkipTarget = "VideoSkip";
    /// Where the skip control sits on screen, reference pixels (bottom right).
    static constexpr Rect kSkipButton{UiSystem::kReferenceWidth - 200, UiSystem::kReferenceHeight - 96, 176,
                                      64};

    /// While a video plays it takes every press; a press on the skip control skips it.
    explicit VideoAdsService(Engine& engine);

    /// True once an initialisation has completed in this run.
    [[nodiscard]] bool isInitialized() const { return m_initialized; }
    /// Initialises with `gameId` (test advertisements when `testMode`); `listener` hears complete
    /// or failed after initSeconds. An empty game id fails with InvalidArgument.
    void Initialize(const std::string& gameId, bool testMode, VideoAdsInitializationListener& listener);
    /// Loads `placementId`; `listener` hears loaded or failed-to-load after loadSeconds (errors found
    /// at once, such as not initialised, arrive the next frame). A loaded placement can be shown once.
    void Load(const std::string& placementId, VideoAdsLoadListener& listener);
    /// Shows the loaded `placementId` full screen: `listener` hears started the next frame, then
    /// completed when the video ends or is skipped, with any clicks between; or show failure.
    void Show(const std::string& placementId, VideoAdsShowListener& listener);

    /// The player skips the video on screen: it completes as skipped the next frame. False (and a
    /// warning) when no video is playing.
    bool Skip();
    /// The player clicks the video on screen: the show listener hears a click the next frame. False
    /// (and a warning) when no video is playing.
    bool Click();

    /// The player's answer to the ads consent question, for this network's requests from now on
    /// (traced with the next `initialized`). False until told.
    void SetConsent(bool consent) { m_consent = consent; }
    [[nodiscard]] bool consent() const { return m_consent; }

    /// While true, every initialisation fails with InternalError.
    void SetFailInitialization(bool fail) { m_failInitialization = fail; }
    /// The next Load fails with NoFill after the usual delay.
    void FailNextLoad() { m_failNextLoad = true; }
    /// The next Show of a loaded placement fails with VideoPlayerError instead of starting.
    void FailNextShow() { m_failNextShow = true; }
    /// The next video that starts ends in the indeterminate state, skipped or not.
    void EndNextShowIndeterminate() { m_indeterminateNextShow = true; }
    /// Sets the simulated durations (negative values are taken as 0).
    void SetSimulation(VideoAdsSimulation simulation);
    [[nodiscard]] const VideoAdsSimulation& simulation() const { return m_simulation; }

    // What the renderer needs for the video overlay and its skip control.
    /// True from the start of a video until it completes or is skipped.
    [[nodiscard]] bool isPlaying() const { return m_show.phase == Phase::Playing; }
    /// The placement on screen; empty when none plays.
    [[nodiscard]] const std::string& playingPlacement() const;
    /// How much of the video has played, 0..1 (0 when none plays).
    [[nodiscard]] float progress() const;
    /// Real seconds until the video ends by itself (0 when none plays).
    [[nodiscard]] double remainingSeconds() const;

    /// The game id and test mode of the last initialisation asked for.
    [[nodiscard]] const std::string& gameId() const { return m_gameId; }
    [[nodiscard]] bool testMode() const { return m_testMode; }
    /// True when `placementId` has loaded and not been shown since.
    [[nodiscard]] bool isLoaded(const std::string& placementId) const {
        return m_loaded.contains(placementId);
    }
    /// Listener calls not yet delivered.
    [[nodiscard]] size_t pendingCalls() const { return m_pending.size(); }

    /// Delivers the listener calls that are due.
    void BeginFrame() override;

private:
    enum class Call {
        InitComplete,
        InitFailed,
        Loaded,
        LoadFailed,
        ShowFailure,
        ShowStart,
        ShowClick,
        ShowComplete
    };
    enum class Phase { Idle, Starting, Playing, Ending };

    struct Pending {
        Call call = Call::InitComplete;
        std::string placementId;
        std::string message;
        int error = 0;
        VideoAdsCompletionState state = VideoAdsCompletionState::Completed;
        VideoAdsInitializationListener* initListener = nullptr;
        VideoAdsLoadListener* loadListener = nullptr;
        VideoAdsShowListener* showListener = nullptr;
        ObjectId owner;         ///< the listener's component, when it is one
        double dueTime = 0;     ///< real seconds
        int notBeforeFrame = 0; ///< never in the frame that queued it
        uint64_t order = 0;     ///< ties broken by the order of queueing
    };

    struct Playback {
        Phase phase = Phase::Idle;
        std::string placementId;
        VideoAdsShowListener* listener = nullptr;
        ObjectId owner;
        double startedAt = 0;
        bool indeterminate = false;
        uint64_t completeOrder = 0; ///< the queued completion, moved by Skip
    };

    bool FilterPointer(const PointerEvent& event);
    Pending& Queue(Call call, const std::string& placementId, double delay);
    void Deliver(const Pending& p);
    void TraceVideo(const Pending& p);
    [[nodiscard]] double Now() const;
    [[nodiscard]] int Frame() const;

    Engine& m_engine;
    VideoAdsSimulation m_simulation;
    bool m_initialized = false;
    std::string m_gameId;
    bool m_testMode = false;
    bool m_consent = false;
    std::set<std::string, std::less<>> m_loaded;
    Playback m_show;
    bool m_failInitialization = false;
    bool m_failNextLoad = false;
    bool m_failNextShow = false;
    bool m_indeterminateNextShow = false;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_due; // reused by BeginFrame
    uint64_t m_nextOrder = 1;
    std::shared_ptr<UiSystem::PointerFilter> m_filter;
};

} // namespace tk
