#pragma once
// A worker figure's placeholder behaviour at a mechanic station: it has no fields, and its start and
// per-frame calls are empty (left out, so the engine does not call it every frame). Scene files name
// it "move" (registered so; a C++ class of that name would stand beside std::move).

#include "platform/core/Component.h"

namespace tk {

class IdleWorker : public Component {};

} // namespace tk
