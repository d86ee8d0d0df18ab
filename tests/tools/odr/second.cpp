// ...and another with other members, in a file of another library.
namespace tk {
enum class StationKind { Pickup, Delivery, Emptying, Mechanic, DriveThrough };
int Drive(StationKind kind) {
    return kind == StationKind::DriveThrough;
}
} // namespace tk

int main() {
    return tk::Drive(tk::StationKind::Pickup);
}
