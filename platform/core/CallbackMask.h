#pragma once
// Which of the per-frame and contact callbacks a component type overrides, found at compile time, so
// that the engine only keeps a component on the update lists it needs and the physics world only calls
// the components that listen.

#include <cstdint>
#include <type_traits>

#include "platform/core/TypeRegistry.h"

namespace tk {

class Collider;
class Component;
struct Collision;
struct GuiEvent;

/// The kCalls* bits of the frame callbacks T overrides, worked out at compile time.
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallsFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallsUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
    if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)(GuiEvent&)>) m |= kCallsOnGUI;
    using ContactCall = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), ContactCall>) m |= kCallsOnTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), ContactCall>) m |= kCallsOnTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), ContactCall>) m |= kCallsOnTriggerExit;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        m |= kCallsOnCollisionEnter;
    return m;
}

} // namespace tk
