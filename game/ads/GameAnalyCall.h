#pragma once
// A component of the analytics set-up that does nothing at start or in any frame.

#include "platform/core/Component.h"

namespace tk {

class GameAnalyCall : public Component {};

} // namespace tk
