#pragma once
// Bounds on the values a scene hands to the physics: positions, rotations and scales of objects
// (also as they add up along a parent chain), the numbers of physics components, and joints. A value
// past these bounds would trip the physics library's own checks at load, so the scene check refuses
// it with the file and JSON path instead.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"
#include "platform/values/Vector3.h"

namespace tk {

struct TypeInfo;

/// Farthest a local position may lie from its parent, in world units.
inline constexpr double kMaxPosition = 1e5;
/// Farthest an object may end up from the origin once its parents' offsets and scales add up.
inline constexpr double kMaxWorldExtent = 1e6;
/// Largest scale factor, local or accumulated along the parents.
inline constexpr double kMaxScale = 1e4;
/// Smallest scale factor of any axis, local or accumulated along the parents: a scale of 0 leaves
/// an object's colliders and triggers without size (a station that can never be reached).
inline constexpr double kMinScale = 1e-3;
/// Largest rotation angle, in degrees.
inline constexpr double kMaxRotationDegrees = 1e5;
/// Largest magnitude of any number of a physics component (sizes, masses, anchors, speeds).
inline constexpr double kMaxPhysicsNumber = 1e6;

/// One field value as the scene gives it, with the way to turn the ids it names into scene ids.
/// The texts are views of the scene reader's own, which outlive the check.
struct LimitField {
    std::string_view name;
    const Value* value = nullptr;
    std::string_view file;
    std::string_view path;
    std::function<bool(const std::string& local, std::string& full)> mapId;
};

struct LimitComponent {
    const TypeInfo* info = nullptr;
    std::vector<LimitField> fields;
};

/// An object of the scene as read, before anything is built.
struct LimitObject {
    std::string_view id;
    std::string_view parent; ///< scene id, empty at the top
    std::string_view file;
    std::string_view path;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3::one();
    std::vector<LimitComponent> components;
};

/// Reports (file, JSON path, message) for every value out of bounds. Parent chains are expected to
/// be checked for cycles and dangling ids already.
void CheckValueLimits(const std::vector<LimitObject>& objects,
                      const std::function<void(const std::string& file, const std::string& path,
                                               const std::string& message)>& report);

} // namespace tk
