/*
 * Passes a cue on to the player registered on the engine's CueBoard; with no board or no player it
 * is dropped.
 */
#include "game/sound/Cue.h"

#include "game/sound/CuePlayer.h"
#include "platform/core/Engine.h"

namespace tk {

void SendCue(Engine& engine, Cue cue, float strength, const AudioClip* sound) {
    CueBoard* board = engine.findService<CueBoard>();
    if (board && board->player) board->player->Play(cue, strength, sound);
}

} // namespace tk
