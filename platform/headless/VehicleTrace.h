#pragma once
// Samples the vehicle the player drives (GameHooks::vehicle) into the trace five times a second of
// real time, as kind "truck": object, position, heading (degrees, 0 along +z, 90 along +x) and signed
// speed (units/s). Turned on by --trace-truck.

#include <functional>

#include "platform/core/EngineService.h"

namespace tk {

class GameObject;

class VehicleTrace : public EngineService {
public:
    explicit VehicleTrace(Engine& engine) : m_engine(engine) {}
    /// Where to find the vehicle; without it nothing is sampled.
    void SetVehicle(std::function<GameObject*(const Engine&)> find) { m_find = std::move(find); }
    void EndFrame() override;

    static constexpr double kInterval = 0.2; ///< seconds between samples

private:
    Engine& m_engine;
    std::function<GameObject*(const Engine&)> m_find;
    long m_nextSample = 0; // in intervals since start
};

} // namespace tk
