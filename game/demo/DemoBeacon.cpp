/*
 * Start restores the ping count and launches the endless blink sequence, while Update turns key
 * presses into the same Ping and SetSpeed calls that are registered as operations.
 */
#include "game/demo/DemoBeacon.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(DemoBeacon) {
    r.field("light", &DemoBeacon::light);
    r.field("blinkSeconds", &DemoBeacon::blinkSeconds);
    r.field("storeKey", &DemoBeacon::storeKey);
    r.field("pings", &DemoBeacon::pings);
    r.op("Ping", &DemoBeacon::Ping);
    r.op("SetSpeed", &DemoBeacon::SetSpeed);
}

void DemoBeacon::Start() {
    pings = store().getInt(storeKey, 0);
    log().Info("Demo beacon started with " + std::to_string(pings) + " pings");
    StartSequence(Blink());
}

void DemoBeacon::Update() {
    // Any positive scale counts as running: at 0.5 Space pauses, and the next press resumes at 1,
    // not 0.5.
    if (input().wasKeyPressed(Key::Space)) SetSpeed(time().timeScale() > 0 ? 0.0f : 1.0f);
    if (input().wasKeyPressed(Key::W)) Ping();
}

void DemoBeacon::Ping() {
    ++pings;
    store().setInt(storeKey, pings);
}

void DemoBeacon::SetSpeed(float scale) {
    time().SetTimeScale(scale);
}

Sequence DemoBeacon::Blink() {
    for (;;) {
        // Waiting first leaves the light in its initial state for one full interval.
        co_await WaitForSeconds(blinkSeconds);
        light->SetActive(!light->activeSelf());
    }
}

} // namespace tk
