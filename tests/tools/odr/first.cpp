// One definition of the kind list...
namespace tk {
enum class StationKind { Mechanic, Delivery, Pickup, Emptying };
int KindNumber(StationKind kind) {
    return static_cast<int>(kind);
}
} // namespace tk
