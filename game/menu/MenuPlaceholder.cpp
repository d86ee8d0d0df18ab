/*
 * Passes the build index set in the scene straight to the scene loader when Play is called.
 */
#include "game/menu/MenuPlaceholder.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"

namespace tk {

TK_COMPONENT(MenuPlaceholder) {
    r.field("level", &MenuPlaceholder::level);
    r.op("Play", &MenuPlaceholder::Play);
}

void MenuPlaceholder::Play() {
    scenes().LoadScene(level);
}

} // namespace tk
