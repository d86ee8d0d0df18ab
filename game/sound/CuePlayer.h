#pragma once
// Plays the cues of its scene (Cue.h): each cue's clip once on the audio source beside it, as loud as
// the cue's strength says, and for the impacts, the explosion, a hit pedestrian and a finished station
// a vibration pulse, unless the player has switched vibration off. Stations that are open when the
// level starts do not chime; only those that open during play do, once for all that open together.

#include "game/sound/Cue.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class CuePlayer : public Component {
public:
    AudioClip stationOpened;
    AudioClip stationDone;
    AudioClip exploded;
    AudioClip pedestrianHit;
    AudioClip impact;
    AudioClip levelComplete;
    AudioClip levelFailed;

    /// Registers this player for the scene's cues.
    void Awake() override;
    /// From the first frame on, stations that open chime.
    void Update() override;

    /// Plays `cue` (see SendCue).
    void Play(Cue cue, float strength, const AudioClip* sound);

private:
    [[nodiscard]] const AudioClip& ClipOf(Cue cue) const;
    void Pulse(Cue cue, float strength);

    bool m_live = false; ///< the level has run a frame: a station opening now is news
    int m_chimeFrame = -1;
};

} // namespace tk
