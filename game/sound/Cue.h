#pragma once
// Moments of play that the player hears and feels: they are sent where they happen (the stations,
// the pedestrians, the HUD, the truck) and played by the scene's CuePlayer as a sound and, for some,
// a vibration pulse. A scene without a CuePlayer ignores them.

#include "platform/audio/AudioClip.h"
#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace tk {

class CuePlayer;
class Engine;

enum class Cue : int {
    StationOpened, ///< a station switched on during play
    StationDone,   ///< a station finished its job (filled, delivered, emptied, repaired)
    Exploded,      ///< the truck blew up at the mechanic
    PedestrianHit, ///< the truck ran a pedestrian over
    Impact,        ///< the truck hit something solid; strength: how hard
    LevelComplete,
    LevelFailed,
    Count
};

/// Sends `cue` at `strength` (0..1, a share of its full loudness and pulse) to the scene's CuePlayer;
/// `sound`, when given and not empty, is played instead of the player's own clip for the cue.
void SendCue(Engine& engine, Cue cue, float strength = 1, const AudioClip* sound = nullptr);

/// Where cues go: the CuePlayer of the scene, which registers itself when it wakes.
class CueBoard : public EngineService {
public:
    explicit CueBoard(Engine& /*engine*/) {}
    Ref<CuePlayer> player;
};

} // namespace tk
