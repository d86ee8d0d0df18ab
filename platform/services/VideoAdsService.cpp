/*
 * Simulates a video-ads service on the engine's clock. Requests never call their listener
 * directly: they queue a pending call with a due time and an earliest frame, and BeginFrame later
 * takes out the due ones, sorts them and delivers them. Delivery is also where the service's own
 * state moves on, so initialisation and loading count only once their call has arrived. One video
 * at a time goes from Starting through Playing, and Ending if skipped, until its completion clears
 * it; meanwhile a pointer filter keeps presses from the screen below.
 */
#include "platform/services/VideoAdsService.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {
// Frame times are sums of binary fractions; a video of 5 s ends in the frame that reaches 5 s.
constexpr double kDueEpsilon = 1e-9;

// A listener that is also a component is called only while that component lives.
template <class L>
ObjectId OwnerOf(L& listener) {
    // The listener interfaces are not related to Component, so this is a run-time cross-cast. A
    // plain listener gets a null id, which Deliver takes as nothing to check; such a listener must
    // outlive its pending calls.
    const auto* component = dynamic_cast<const Component*>(&listener);
    return component ? component->id() : ObjectId{};
}

// Traces spell the completion state in lower case, unlike the names from VideoAdsName.
const char* TraceState(VideoAdsCompletionState s) {
    switch (s) {
    case VideoAdsCompletionState::Skipped:
        return "skipped";
    case VideoAdsCompletionState::Completed:
        return "completed";
    case VideoAdsCompletionState::Indeterminate:
        return "indeterminate";
    }
    return "unknown";
}
} // namespace

VideoAdsService::VideoAdsService(Engine& engine) : m_engine(engine) {
    // The filter captures `this`, so it must not run after the service is gone.
    m_filter =
        std::make_shared<UiSystem::PointerFilter>([this](const PointerEvent& e) { return FilterPointer(e); });
    engine.service<UiSystem>().AddPointerFilter(m_filter);
}

bool VideoAdsService::FilterPointer(const PointerEvent& e) {
    if (!isPlaying()) return false;
    // An event that names a target is judged by that name alone; the position counts only when the
    // target is empty.
    bool onSkip = e.target.empty() ? kSkipButton.Contains(e.position) : e.target == kSkipTarget;
    if (e.down && onSkip) Skip();
    return true; // the video covers the screen: nothing under it takes a press
}

double VideoAdsService::Now() const {
    return m_engine.time().realtimeSinceStartup();
}

int VideoAdsService::Frame() const {
    return m_engine.time().frameCount();
}

VideoAdsService::Pending& VideoAdsService::Queue(Call call, const std::string& placementId, double delay) {
    // Callers fill in the listener, owner and error through the returned reference before they
    // queue anything else.
    Pending& p = m_pending.emplace_back();
    p.call = call;
    p.placementId = placementId;
    p.dueTime = Now() + std::max(0.0, delay);
    // Even a call with no delay waits for the next frame, so a listener never runs inside the
    // request that caused it. With a delay of 1.5 asked at time 10 in frame 600, the call is due
    // at 11.5 and not before frame 601.
    p.notBeforeFrame = Frame() + 1;
    // Rising numbers keep calls with equal due times in the order they were queued, and let Skip
    // find one particular call again.
    p.order = m_nextOrder++;
    return p;
}

void VideoAdsService::SetSimulation(VideoAdsSimulation simulation) {
    // Due times are fixed when a call is queued, so new durations do not move calls already
    // pending. progress() and remainingSeconds() read videoSeconds afresh each time.
    simulation.initSeconds = std::max(0.0, simulation.initSeconds);
    simulation.loadSeconds = std::max(0.0, simulation.loadSeconds);
    simulation.videoSeconds = std::max(0.0, simulation.videoSeconds);
    m_simulation = simulation;
}

void VideoAdsService::Initialize(const std::string& gameId, bool testMode,
                                 VideoAdsInitializationListener& listener) {
    // m_initialized is not set here but when InitComplete is delivered, so a Load made right after
    // this call still fails with NotInitialized.
    m_gameId = gameId;
    m_testMode = testMode;
    Pending* p = nullptr;
    if (gameId.empty()) {
        p = &Queue(Call::InitFailed, "", 0);
        // One int field carries all three error enums; the kind of call tells Deliver and
        // TraceVideo which enum to cast it back to.
        p->error = static_cast<int>(VideoAdsInitError::InvalidArgument);
        p->message = "the game id is empty";
    } else if (m_failInitialization) {
        p = &Queue(Call::InitFailed, "", m_simulation.initSeconds);
        p->error = static_cast<int>(VideoAdsInitError::InternalError);
        p->message = "simulated initialisation failure";
    } else {
        p = &Queue(Call::InitComplete, "", m_simulation.initSeconds);
    }
    p->initListener = &listener;
    p->owner = OwnerOf(listener);
}

void VideoAdsService::Load(const std::string& placementId, VideoAdsLoadListener& listener) {
    Pending* p = nullptr;
    auto fail = [&](VideoAdsLoadError error, std::string message, double delay) {
        p = &Queue(Call::LoadFailed, placementId, delay);
        p->error = static_cast<int>(error);
        p->message = std::move(message);
    };
    // The order of the tests decides which error is reported. The simulated failure comes last, so
    // a load refused for another reason does not use up m_failNextLoad.
    if (!m_initialized) {
        fail(VideoAdsLoadError::NotInitialized, "the service is not initialised", 0);
    } else if (placementId.empty()) {
        fail(VideoAdsLoadError::InvalidArgument, "the placement id is empty", 0);
    } else if (m_failNextLoad) {
        m_failNextLoad = false;
        fail(VideoAdsLoadError::NoFill, "simulated: no advertisement to fill the placement",
             m_simulation.loadSeconds);
    } else {
        p = &Queue(Call::Loaded, placementId, m_simulation.loadSeconds);
    }
    // Each branch above has set `p`, either directly or through `fail`.
    p->loadListener = &listener;
    p->owner = OwnerOf(listener);
}

void VideoAdsService::Show(const std::string& placementId, VideoAdsShowListener& listener) {
    ObjectId owner = OwnerOf(listener);
    // Failures are queued like any other call and leave m_show alone, so a refused Show does not
    // disturb the video on screen.
    auto fail = [&](VideoAdsShowError error, std::string message) {
        Pending& p = Queue(Call::ShowFailure, placementId, 0);
        p.error = static_cast<int>(error);
        p.message = std::move(message);
        p.showListener = &listener;
        p.owner = owner;
    };
    if (!m_initialized) return fail(VideoAdsShowError::NotInitialized, "the service is not initialised");
    if (m_show.phase != Phase::Idle)
        return fail(VideoAdsShowError::AlreadyShowing, "'" + m_show.placementId + "' is on screen");
    auto loaded = m_loaded.find(placementId);
    if (loaded == m_loaded.end()) return fail(VideoAdsShowError::NotReady, "the placement has not loaded");
    m_loaded.erase(loaded); // a loaded video is shown once, or lost with a failed show
    if (m_failNextShow) {
        m_failNextShow = false;
        return fail(VideoAdsShowError::VideoPlayerError, "simulated: the video player failed");
    }
    m_show = {};
    // The phase leaves Idle at once, although the video starts only when ShowStart is delivered. A
    // second Show in the same frame is therefore refused as AlreadyShowing.
    m_show.phase = Phase::Starting;
    m_show.placementId = placementId;
    m_show.listener = &listener;
    m_show.owner = owner;
    // The one-shot flag moves into this video's record, so it affects both its natural end and a
    // skip, but not the next video.
    m_show.indeterminate = m_indeterminateNextShow;
    m_indeterminateNextShow = false;
    Pending& p = Queue(Call::ShowStart, placementId, 0);
    p.showListener = &listener;
    p.owner = owner;
}

bool VideoAdsService::Skip() {
    if (m_show.phase != Phase::Playing) {
        m_engine.log().Warning("Video ads: skip with no video playing");
        return false;
    }
    // The completion was queued when the video started. Skipping brings that same call forward
    // instead of adding another, so the listener hears of one ending only.
    for (Pending& p : m_pending) {
        if (p.call != Call::ShowComplete || p.order != m_show.completeOrder) continue;
        p.state =
            m_show.indeterminate ? VideoAdsCompletionState::Indeterminate : VideoAdsCompletionState::Skipped;
        p.dueTime = Now();
        p.notBeforeFrame = Frame() + 1;
        p.order = m_nextOrder++; // after any click of this frame
        m_show.completeOrder = p.order;
    }
    // Skip and Click both require Playing, so neither works again while the completion is on its
    // way.
    m_show.phase = Phase::Ending;
    return true;
}

bool VideoAdsService::Click() {
    if (m_show.phase != Phase::Playing) {
        m_engine.log().Warning("Video ads: click with no video playing");
        return false;
    }
    // A click leaves the phase alone: the video plays on and may be clicked again.
    Pending& p = Queue(Call::ShowClick, m_show.placementId, 0);
    p.showListener = m_show.listener;
    p.owner = m_show.owner;
    return true;
}

const std::string& VideoAdsService::playingPlacement() const {
    // Gives the returned reference something lasting to refer to when nothing plays.
    static const std::string kNone;
    return isPlaying() ? m_show.placementId : kNone;
}

float VideoAdsService::progress() const {
    if (!isPlaying()) return 0;
    // A video of no length counts as finished, which also avoids dividing by zero. Otherwise, with
    // a start at 10 and a length of 5, time 12 gives 0.4, and remainingSeconds() gives 3.
    if (m_simulation.videoSeconds <= 0) return 1;
    double f = (Now() - m_show.startedAt) / m_simulation.videoSeconds;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

double VideoAdsService::remainingSeconds() const {
    if (!isPlaying()) return 0;
    return std::max(0.0, m_show.startedAt + m_simulation.videoSeconds - Now());
}

void VideoAdsService::BeginFrame() {
    if (m_pending.empty()) return;
    const double now = Now();
    const int frame = Frame();
    // m_due is a member that is walked below, so a listener must not call BeginFrame itself.
    m_due.clear();
    for (size_t i = 0; i < m_pending.size();) {
        Pending& p = m_pending[i];
        if (p.notBeforeFrame <= frame && p.dueTime <= now + kDueEpsilon) {
            m_due.push_back(std::move(p));
            // Fills the gap with the last element, and skips the move when this is the last one.
            // `i` stays put so that the element moved in is tested too. This shuffles the queue,
            // which is why the due calls are sorted afterwards.
            if (&p != &m_pending.back()) p = std::move(m_pending.back());
            m_pending.pop_back();
        } else {
            ++i;
        }
    }
    if (m_due.empty()) return;
    // Calls go out by due time, not by when they were queued; after a long frame, a call due at 11
    // still precedes one due at 12.
    std::sort(m_due.begin(), m_due.end(), [](const Pending& a, const Pending& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    // Listeners may call back into the service; what they queue goes to m_pending and waits for a
    // later frame, so m_due does not change while it is walked.
    for (const Pending& p : m_due)
        Deliver(p);
    m_due.clear();
}

void VideoAdsService::Deliver(const Pending& p) {
    // State changes before the listener is told, so OnInitializationComplete can already load and
    // OnShowComplete can already show another video. It changes even if the listener has been
    // destroyed; otherwise a video with a dead listener would block later shows.
    switch (p.call) {
    case Call::InitComplete:
        m_initialized = true;
        break;
    case Call::Loaded:
        m_loaded.insert(p.placementId);
        break;
    case Call::ShowStart:
        m_show.phase = Phase::Playing;
        m_show.startedAt = Now();
        {
            // The length runs from this delivery, not from the request: a start delivered at 12
            // with a length of 5 ends at 17. `p` lies in m_due, so adding to m_pending does not
            // disturb it.
            Pending& end = Queue(Call::ShowComplete, p.placementId, m_simulation.videoSeconds);
            end.state = m_show.indeterminate ? VideoAdsCompletionState::Indeterminate
                                             : VideoAdsCompletionState::Completed;
            end.showListener = p.showListener;
            end.owner = p.owner;
            // Skip uses this number to pick out the completion among the pending calls.
            m_show.completeOrder = end.order;
        }
        break;
    case Call::ShowComplete:
        m_show = {};
        break;
    case Call::InitFailed:
    case Call::LoadFailed:
    case Call::ShowFailure:
    case Call::ShowClick:
        break;
    }
    // Traced before the owner is looked up, so a call dropped below still appears in the trace.
    TraceVideo(p);

    Component* component = nullptr;
    if (!p.owner.isNull()) {
        // The cast down is valid because OwnerOf takes ids only from components. `component` stays
        // null for a plain listener.
        component = static_cast<Component*>(ObjectTable::Get().Resolve(p.owner));
        if (!component) {
            m_engine.log().Warning("Video ads: the listener of placement '" + p.placementId +
                                   "' was destroyed; its call is dropped");
            return;
        }
    }
    const std::string& id = p.placementId;
    switch (p.call) {
    case Call::InitComplete:
        m_engine.Guard(component, "OnInitializationComplete",
                       [&] { p.initListener->OnInitializationComplete(); });
        break;
    case Call::InitFailed:
        m_engine.Guard(component, "OnInitializationFailed", [&] {
            p.initListener->OnInitializationFailed(static_cast<VideoAdsInitError>(p.error), p.message);
        });
        break;
    case Call::Loaded:
        m_engine.Guard(component, "OnAdLoaded", [&] { p.loadListener->OnAdLoaded(id); });
        break;
    case Call::LoadFailed:
        m_engine.Guard(component, "OnAdFailedToLoad", [&] {
            p.loadListener->OnAdFailedToLoad(id, static_cast<VideoAdsLoadError>(p.error), p.message);
        });
        break;
    case Call::ShowFailure:
        m_engine.Guard(component, "OnShowFailure", [&] {
            p.showListener->OnShowFailure(id, static_cast<VideoAdsShowError>(p.error), p.message);
        });
        break;
    case Call::ShowStart:
        m_engine.Guard(component, "OnShowStart", [&] { p.showListener->OnShowStart(id); });
        break;
    case Call::ShowClick:
        m_engine.Guard(component, "OnShowClick", [&] { p.showListener->OnShowClick(id); });
        break;
    case Call::ShowComplete:
        m_engine.Guard(component, "OnShowComplete", [&] { p.showListener->OnShowComplete(id, p.state); });
        break;
    }
}

void VideoAdsService::TraceVideo(const Pending& p) {
    Trace& trace = m_engine.trace();
    if (!trace.enabled()) return;
    // The placement is an empty string for the two initialisation calls, which are queued without
    // one.
    std::vector<std::pair<std::string, TraceValue>> fields = {{"placement", p.placementId}};
    auto event = [&](const char* name) { fields.emplace_back("event", std::string(name)); };
    switch (p.call) {
    case Call::InitComplete:
        event("initialized");
        // These are the values at delivery, not at the request; a later Initialize may have
        // replaced the game id by then.
        fields.emplace_back("gameId", m_gameId);
        fields.emplace_back("testMode", m_testMode);
        fields.emplace_back("consent", m_consent);
        break;
    case Call::InitFailed:
        event("init_failed");
        fields.emplace_back("error", std::string(VideoAdsName(static_cast<VideoAdsInitError>(p.error))));
        break;
    case Call::Loaded:
        event("loaded");
        break;
    case Call::LoadFailed:
        event("load_failed");
        fields.emplace_back("error", std::string(VideoAdsName(static_cast<VideoAdsLoadError>(p.error))));
        break;
    case Call::ShowFailure:
        event("show_failed");
        fields.emplace_back("error", std::string(VideoAdsName(static_cast<VideoAdsShowError>(p.error))));
        break;
    case Call::ShowStart:
        event("started");
        break;
    case Call::ShowClick:
        event("clicked");
        break;
    case Call::ShowComplete:
        event("completed");
        fields.emplace_back("state", std::string(TraceState(p.state)));
        break;
    }
    trace.Emit("video", std::move(fields));
}

} // namespace tk
