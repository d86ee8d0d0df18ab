/*
 * Offers one operation, registered by name, that sends a fixed level-start event to the analytics
 * service; it keeps no state.
 */
#include "game/ads/FireBaseCustomCallings.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/ParamAnalytics.h"

namespace tk {

TK_COMPONENT(FireBaseCustomCallings) {
    r.op("LevelStartCall", &FireBaseCustomCallings::LevelStartCall);
}

void FireBaseCustomCallings::LevelStartCall() {
    engine().service<ParamAnalytics>().LogEvent("LevelProgression", "Started", "Level1");
}

} // namespace tk
