#pragma once
// The town map's measures as the levels' scene tests check them: roads 12 wide along x and
// z = -60, 0, 60 over the whole map, pavements 3 wide whose centre lines lie 7.5 off the roads'.

#include <cmath>

namespace tk::test::town {

constexpr float kRoadLines[] = {-60.0f, 0.0f, 60.0f};
constexpr float kRoadHalf = 6;
constexpr float kPavementLine = 7.5f, kPavementHalf = 1.5f;

/// Whether the coordinate `v` (an x or a z) lies on a road across the map.
inline bool OnARoad(float v) {
    for (float road : kRoadLines)
        if (std::abs(v - road) < kRoadHalf) return true;
    return false;
}

/// Whether the coordinate `v` lies on a pavement beside a road.
inline bool OnAPavement(float v) {
    for (float road : kRoadLines)
        if (std::abs(std::abs(v - road) - kPavementLine) <= kPavementHalf) return true;
    return false;
}

} // namespace tk::test::town
