#pragma once
// Samples the player's truck (tag "OilTruck") into the trace five times a second of real time, as
// kind "truck": position, heading (degrees, 0 along +z, 90 along +x) and signed speed (units/s).
// Turned on by --trace-truck.

#include "platform/core/EngineService.h"

namespace tk {

class TruckTrace : public EngineService {
public:
    explicit TruckTrace(Engine& engine) : m_engine(engine) {}
    void EndFrame() override;

    static constexpr double kInterval = 0.2; ///< seconds between samples

private:
    Engine& m_engine;
    long m_nextSample = 0; // in intervals since start
};

} // namespace tk
