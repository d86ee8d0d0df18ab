#include "game/hud/StuckHelp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/controls/ChaseCamera.h"
#include "game/controls/MobileInput.h"
#include "game/hud/RouteGuide.h"
#include "game/hud/UIController.h"
#include "game/level/Clock.h"
#include "game/level/GameManager.h"
#include "game/progress/StoredProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(StuckHelp) {
    r.field("ui", &StuckHelp::ui);
    r.field("controls", &StuckHelp::controls);
    r.field("hint", &StuckHelp::hint);
    r.field("hintText", &StuckHelp::hintText);
    r.field("resetButton", &StuckHelp::resetButton);
    r.field("brakePedal", &StuckHelp::brakePedal);
    r.field("accelPedal", &StuckHelp::accelPedal);
    r.field("hintAfter", &StuckHelp::hintAfter);
    r.field("resetAfter", &StuckHelp::resetAfter);
    r.field("penaltySeconds", &StuckHelp::penaltySeconds);
    r.field("penaltyCoins", &StuckHelp::penaltyCoins);
    r.field("flashColour", &StuckHelp::flashColour);
    r.op("ResetTruck", &StuckHelp::ResetTruck);
}

namespace {
constexpr float kStanding = 0.5f; // units/s: slower than this the truck is not getting anywhere
constexpr float kMoving = 1.5f;   // faster than this it is free again
constexpr float kPressing = 0.2f; // a pedal pressed at least this far
constexpr float kFlashEvery = 0.35f;
constexpr float kNoteSeconds = 2.5f;
constexpr float kRoomBehind = 10; // lane length kept behind a reset truck for its trailer, and ahead
constexpr float kDeadEndCost =
    40; // a lane into a dead end (it faces the map's edge) counts as this much further
// A lane running against the truck's heading counts as this much further: more than the width of a
// two-way road, so the lane beside it that runs the truck's way wins, while a lone one-way lane next
// to the truck still takes it.
constexpr float kWrongWayCost = 12;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
} // namespace

std::string StuckHelp::HintFor(bool forwardBlocked, ControlKind kind) {
    bool keys = kind == ControlKind::Keys;
    if (forwardBlocked) return keys ? "Back up: hold S" : "Back up: hold BRAKE";
    return keys ? "Drive forward: hold W" : "Drive forward: hold GO";
}

void StuckHelp::Update() {
    m_mode.Watch(engine());
    if (m_noteFor > 0) {
        m_noteFor -= time().unscaledDeltaTime();
        if (m_noteFor <= 0) ShowHint(false);
    }
    const UIController& hud = *ui;
    GameObject* truck = hud.CurrentCar.get();
    const MobileInput* pedals = hud.gm ? hud.gm->mb.get() : nullptr;
    Rigidbody* body = truck ? truck->GetComponent<Rigidbody>().get() : nullptr;
    bool driving = body && !body->isKinematic && pedals && !hud.levelEnded() && controls &&
                   controls->activeInHierarchy() && time().deltaTime() > 0;
    if (!driving) {
        if (m_held > 0) Restore();
        return;
    }
    float speed = std::fabs(Vector3::Dot(body->velocity(), truck->transform().forward()));
    bool pressing = pedals->accel > kPressing || pedals->brake > kPressing;
    if (speed > kMoving) {
        if (m_held > 0) Restore();
        return;
    }
    if (!pressing || speed > kStanding) return; // standing by choice, or on its way: wait and see
    // The way that is blocked is the one being pressed now. A driver who switches pedals during the
    // spell (a tap of the brake, then the accelerator against a wall) starts the hint's wait again and
    // is then told the other way; the Reset button keeps counting the whole spell.
    bool accel = pedals->accel > kPressing, brake = pedals->brake > kPressing;
    bool switched = accel != brake && m_held > 0 && accel != m_forwardBlocked;
    if (m_held == 0 || switched) {
        m_forwardBlocked = accel;
        m_pressedFor = 0;
        if (switched) {
            Flash(false);
            if (m_noteFor <= 0) ShowHint(false);
        }
    }
    m_held += time().deltaTime();
    m_pressedFor += time().deltaTime();
    if (m_pressedFor >= hintAfter) {
        if (!m_hintShown || hintText->text() != HintFor(m_forwardBlocked, m_mode.kind())) {
            hintText->SetText(HintFor(m_forwardBlocked, m_mode.kind()));
            ShowHint(true);
        }
        Flash(m_mode.kind() == ControlKind::Touch);
    }
    if (m_held >= resetAfter && !resetButton->activeSelf()) resetButton->SetActive(true);
}

void StuckHelp::ShowHint(bool shown) {
    m_hintShown = shown;
    if (hint->activeSelf() != shown) hint->SetActive(shown);
}

void StuckHelp::Flash(bool on) {
    Image* pedal = (m_forwardBlocked ? brakePedal : accelPedal).get();
    if (!on || !pedal) {
        if (Image* was = m_flashing.get()) was->color = m_flashingWas;
        m_flashing = nullptr;
        return;
    }
    if (m_flashing.get() != pedal) {
        if (Image* was = m_flashing.get()) was->color = m_flashingWas;
        m_flashing = pedal;
        m_flashingWas = pedal->color;
        m_flashClock = 0;
    }
    m_flashClock += time().unscaledDeltaTime();
    bool bright = static_cast<int>(m_flashClock / kFlashEvery) % 2 == 0;
    pedal->color = bright ? flashColour : m_flashingWas;
}

void StuckHelp::Restore() {
    m_held = 0;
    m_pressedFor = 0;
    Flash(false);
    if (m_noteFor <= 0) ShowHint(false);
    if (resetButton->activeSelf()) resetButton->SetActive(false);
}

bool StuckHelp::LanePlace(Vector3 at, Vector3 forward, Vector3& place, float& yawDegrees) {
    const RoadGraph& graph = engine().service<RoadNetwork>().graph();
    float best = INFINITY;
    PlanePoint here{at.x, at.z};
    for (const RoadLane& lane : graph.lanes) {
        if (lane.length() < 1) continue;
        float d = 0;
        float s = lane.Project(here, d);
        // Room behind for the trailer and ahead to drive off where the lane has it; short lanes are
        // used as they are.
        float room = std::min(kRoomBehind, lane.length() / 2);
        s = std::clamp(s, room, lane.length() - room);
        PlanePoint p = lane.PointAt(s);
        // A lane into a dead end (the map's edge) would face the truck at the wall again.
        bool deadEnd = lane.to >= 0 && lane.to < static_cast<int>(graph.nodes.size()) &&
                       !graph.nodes[static_cast<size_t>(lane.to)].junction;
        PlanePoint dir = lane.DirectionAt(s);
        bool wrongWay = dir.x * forward.x + dir.y * forward.z < 0;
        float gap = std::hypot(p.x - here.x, p.y - here.y) + (deadEnd ? kDeadEndCost : 0) +
                    (wrongWay ? kWrongWayCost : 0);
        if (gap >= best) continue;
        best = gap;
        place = {p.x, 0, p.y};
        yawDegrees = std::atan2(dir.x, dir.y) * kDegrees;
    }
    return best < INFINITY;
}

void StuckHelp::ResetTruck() {
    GameObject* truck = ui->CurrentCar.get();
    Rigidbody* body = truck ? truck->GetComponent<Rigidbody>().get() : nullptr;
    if (!body || body->isKinematic || ui->levelEnded()) return;
    Vector3 place;
    float yaw = 0;
    if (!LanePlace(truck->transform().position(), truck->transform().forward(), place, yaw)) return;
    Quaternion turn = Quaternion::Euler({0, yaw, 0});
    truck->transform().SetPosition(place);
    truck->transform().SetRotation(turn);
    body->SetPosition(place);
    body->SetRotation(turn);
    body->SetVelocity({});
    body->SetAngularVelocity({});
    // Its trailers straight behind it, on their hitch.
    Vector3 forward = turn * Vector3::forward();
    for (const auto& object : engine().objects())
        for (TrailerHitch* hitch : object->GetComponents<TrailerHitch>()) {
            if (hitch->truck.get() != body) continue;
            Vector3 at = place + forward * (hitch->truckAnchor.z - hitch->anchor.z);
            hitch->transform().SetPosition(at);
            hitch->transform().SetRotation(turn);
            if (Rigidbody* trailer = hitch->trailerBody()) {
                trailer->SetPosition(at);
                trailer->SetRotation(turn);
                trailer->SetVelocity({});
                trailer->SetAngularVelocity({});
            }
        }
    if (ChaseCamera* camera = engine().FindObjectOfType<ChaseCamera>()) camera->Snap();
    if (RouteGuide* route = engine().FindObjectOfType<RouteGuide>()) route->Replan();
    std::string penalty = TakePenalty();
    Restore();
    hintText->SetText("Reset: " + penalty);
    ShowHint(true);
    m_noteFor = kNoteSeconds;
    Trace& trace = engine().trace();
    if (trace.enabled())
        trace.Emit("truckReset", {{"position", std::vector<double>{place.x, place.z}},
                                  {"heading", static_cast<double>(yaw)},
                                  {"penalty", penalty}});
}

std::string StuckHelp::TakePenalty() {
    if (Clock* clock = engine().FindObjectOfType<Clock>(); clock && clock->isActiveAndEnabled()) {
        float left = std::max(0.0f, clock->Minutes * 60 + clock->Seconds - penaltySeconds);
        clock->Minutes = std::floor(left / 60);
        clock->Seconds = left - clock->Minutes * 60;
        return "-" + std::to_string(static_cast<int>(penaltySeconds)) + " s";
    }
    StoredProgress(store(), log()).AddCoins(-penaltyCoins);
    return "-" + std::to_string(penaltyCoins) + " coins";
}

} // namespace tk
