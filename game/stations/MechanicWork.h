#pragma once
// A worker figure's placeholder behaviour at a mechanic station: it has no fields, and its start and
// per-frame calls are empty (left out, so the engine does not call it every frame).

#include "platform/core/Component.h"

namespace tk {

class MechanicWork : public Component {};

} // namespace tk
