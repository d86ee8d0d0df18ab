/*
 * Sounds the horn on the H key while game time runs, or through the Honk operation, setting the
 * source's clip and looping anew each time.
 */
#include "game/sound/Horn.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(Horn) {
    r.field("horn", &Horn::horn);
    r.op("Honk", &Horn::Honk);
}

void Horn::Update() {
    if (input().wasKeyPressed(Key::H) && time().timeScale() > 0) Honk(); // not over a paused game
}

void Horn::Honk() {
    Ref<AudioSource> source = GetComponent<AudioSource>();
    source->clip = horn;
    source->loop = false;
    source->Play();
}

} // namespace tk
