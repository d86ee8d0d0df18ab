#pragma once
// Sends the one event of the second analytics service. Nothing in the game calls it; it is there for
// a button or an animation event.

#include "platform/core/Component.h"

namespace tk {

class FireBaseCustomCallings : public Component {
public:
    /// Logs event "LevelProgression" with parameter "Started" = "Level1".
    void LevelStartCall();
};

} // namespace tk
