#pragma once
// Plays clips from an object: its own clip (Play / Stop, optionally looping) and one-shots on top.
// It counts as playing while any of them has time left, in real time (sounds do not stop with game
// time). Switching the object or the component off stops everything. Its clip goes to the sound or
// the music bus; the clip's volume and pitch can follow the game every frame (SetVolume, SetPitch).

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace tk {

class AudioSource : public Component {
public:
    AudioClip clip;                 ///< what Play plays
    bool playOnAwake = false;       ///< plays `clip` each time the source is enabled
    bool loop = false;              ///< Play repeats `clip` until Stop
    float volume = 1;               ///< 0..1, for the clip and the one-shots
    float pitch = 1;                ///< the clip's playback rate (0.25..4): 2 is an octave up
    AudioBus bus = AudioBus::Sound; ///< "Sound" or "Music": which volume setting applies
    bool ducksMusic = false;        ///< the music is lowered while this source's sounds play

    void OnEnable() override;
    void OnDisable() override;

    /// Starts `clip` from its beginning (restarts it when it plays). Nothing without a clip.
    void Play();
    /// Stops `clip` and every one-shot.
    void Stop();
    /// Plays `oneShot` once over whatever plays, at `volume` × `volumeScale`, at pitch 1.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    /// True while the clip or a one-shot still has time left (a looping clip until Stop).
    [[nodiscard]] bool isPlaying() const;
    /// Sets `volume` and applies it to the clip playing now (one-shots keep theirs).
    void SetVolume(float value);
    /// Sets `pitch` (clamped to 0.25..4) and applies it to the clip playing now.
    void SetPitch(float value);

private:
    [[nodiscard]] VoiceDef Def(bool oneShot, float volumeScale) const;

    uint64_t m_voice = 0;
    double m_clipEnd = 0; ///< real time the clip ends
    bool m_looping = false;
    double m_oneShotEnd = 0;                             ///< real time the last one-shot ends
    std::vector<std::pair<uint64_t, double>> m_oneShots; ///< voice and end of one-shots that may play
};

} // namespace tk
