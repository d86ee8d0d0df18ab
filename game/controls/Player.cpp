#include "game/controls/Player.h"

#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace tk {

TK_COMPONENT(Player) {
    r.field("movementSpeed", &Player::movementSpeed);
    r.field("turningSpeed", &Player::turningSpeed);
}

void Player::Update() {
    float dt = time().deltaTime();
    // Turn first, then move along the new heading of the same frame.
    transform().Rotate({0, input().axis("Horizontal") * turningSpeed * dt, 0});
    transform().Translate({0, 0, input().axis("Vertical") * movementSpeed * dt});
}

} // namespace tk
