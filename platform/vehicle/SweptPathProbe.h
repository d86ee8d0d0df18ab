#pragma once
// Measures a vehicle's swept path: drives the VehiclePhysics on `vehicle` at a steady `speed` with
// the wheel held at `steer` (full lock by default) and, once the turn has settled, watches one whole
// circle of it: the circle its origin runs on, and how near to and far from that circle's centre the
// solid box colliders of `parts` (the truck and its trailers) come. It traces kind "sweptPath" once
// with the figures and then goes on measuring nothing. Level tools read these figures to check that
// the streets leave the vehicle room to turn.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/values/Vector3.h"

namespace tk {

class SweptPathProbe : public Component {
public:
    Ref<GameObject> vehicle;            ///< the object with the VehiclePhysics and Rigidbody
    std::vector<Ref<GameObject>> parts; ///< whose box colliders make the vehicle's outline
    float speed = 4.1667f;              ///< held along the heading, units/s (15 km/h)
    float steer = 1;                    ///< the wheel, -1..1
    float settle = 15;                  ///< seconds before measuring

    /// The figures, once measured (also traced).
    struct Figures {
        bool done = false;
        float centreRadius = 0; ///< the vehicle origin's circle
        float innerRadius = 0;  ///< the nearest any part comes to the centre
        float outerRadius = 0;  ///< the farthest any part's corner goes
    };
    [[nodiscard]] const Figures& figures() const { return m_figures; }

    void FixedUpdate() override;

private:
    struct Sample {
        Vector2 origin;
        std::vector<Vector2> corners; ///< four per box, in order round each box
    };
    void Finish();

    float m_elapsed = 0;
    float m_turned = 0; ///< radians of heading turned since measuring began
    float m_lastHeading = 0;
    bool m_measuring = false;
    std::vector<Sample> m_samples;
    Figures m_figures;
};

} // namespace tk
