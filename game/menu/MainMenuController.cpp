#include "game/menu/MainMenuController.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(MainMenuController) {
}

} // namespace tk
