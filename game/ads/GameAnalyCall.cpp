/*
 * Registers a component type with no fields, operations or behaviour.
 */
#include "game/ads/GameAnalyCall.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(GameAnalyCall) {
}

} // namespace tk
