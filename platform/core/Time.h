#pragma once
// Game time of one engine: scaled time that the time scale slows or stops, real time that always
// runs, and the fixed physics step. Time is passed in by the frame loop, never read from a clock.

#include <functional>
#include <vector>

namespace tk {

class Time {
public:
    /// Seconds of scaled time this frame (fixedDeltaTime inside fixed steps), capped at maximumDeltaTime.
    [[nodiscard]] float deltaTime() const { return m_deltaTime; }
    /// Seconds of real time this frame, whatever the time scale.
    [[nodiscard]] float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    /// Scaled seconds since the engine started.
    [[nodiscard]] double time() const { return m_time; }
    /// Real seconds since the engine started.
    [[nodiscard]] double realtimeSinceStartup() const { return m_realtime; }
    /// Frames begun since the engine started (the first frame is 1).
    [[nodiscard]] int frameCount() const { return m_frameCount; }
    /// The factor of game time in force: 1 normal, 0 stopped (always 0 while a stop is held).
    [[nodiscard]] float timeScale() const { return m_stops.empty() ? m_timeScale : 0.0f; }
    /// Sets the game's factor of game time (0 stops it). Negative values are taken as 0. While a stop
    /// is held (BeginStop) the factor is kept and comes into force when the last stop ends.
    void SetTimeScale(float scale);
    /// The factor the game set last, whether or not a stop holds game time at 0 now.
    [[nodiscard]] float timeScaleSetting() const { return m_timeScale; }

    /// Stops game time on behalf of `holder` (something shown over the game: a video, a prompt) until
    /// EndStop(holder); a second BeginStop of the same holder changes nothing. Stops of several
    /// holders overlap in any order: game time runs again, at the factor the game set meanwhile, when
    /// the last of them ends.
    void BeginStop(const void* holder);
    /// Ends the stop of `holder`; nothing when it holds none.
    void EndStop(const void* holder);
    /// True while `holder` holds a stop.
    [[nodiscard]] bool HoldsStop(const void* holder) const;

    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    /// Called with every change of the time scale in force (the trace listens here).
    std::function<void(float)> onTimeScaleChanged;

    // Frame loop side.
    /// Starts a frame that lasted `realSeconds` of real time (not negative): advances real and scaled time.
    void BeginFrame(double realSeconds);
    /// True while another fixed step fits into the scaled time of this frame; advances fixed time.
    bool NextFixedStep();
    /// Makes deltaTime read fixedDeltaTime while the fixed steps run.
    void EnterFixedStep() { m_deltaTime = fixedDeltaTime; }
    /// Gives deltaTime back its frame value after the fixed steps.
    void LeaveFixedStep() { m_deltaTime = m_frameDelta; }
    /// Scaled seconds covered by the fixed steps run so far.
    [[nodiscard]] double fixedTime() const { return m_fixedTime; }

private:
    float m_deltaTime = 0;
    float m_frameDelta = 0;
    float m_unscaledDeltaTime = 0;
    double m_time = 0;
    double m_realtime = 0;
    double m_fixedTime = 0;
    int m_frameCount = 0;
    float m_timeScale = 1;
    std::vector<const void*> m_stops; ///< holders of a stop, in the order they began
};

} // namespace tk
