#pragma once
// An oil station (pickup, delivery, emptying point or mechanic, by `TYpe`) on an object with a
// trigger volume. When the truck (tag "OilTruck") drives in, the station takes it: hides the driving
// controls, brakes it, fades to its own camera and shows its HUD button; holding the button runs the
// station's gauge; when the job is done it gives the truck back and switches itself off. A delivery
// counts a served point in the level state, a repair completes the level, and welding a truck that
// still carries oil blows it up and fails the level.

#include "game/stations/OilStation.h"

namespace tk {

class OilFill : public OilStation {
public:
    /// Accepts the truck when it is not already in and this station's Litre allows it.
    void OnTriggerEnter(Collider& other) override;
    /// The per-kind handling, every physics step while the truck is in the volume.
    void OnTriggerStay(Collider& other) override;
    /// Lets a truck go that leaves with at least Required_Oil.
    void OnTriggerExit(Collider& other) override;

    /// Fades to the station's camera and sets up its button and the truck (the argument is not read).
    Sequence Cutscene_Start(int delay);
    /// Fades back to the main camera and closes the station by its kind (the argument is not read).
    Sequence Cutscene_End(int delay);

private:
    void StayPickup(Rigidbody& truck);
    void StayDelivery(Rigidbody& truck);
    void StayEmpty(Rigidbody& truck);
    void StayMechanic(Rigidbody& truck);
    /// Lets go of the fill button, hides its backdrop and fades back to the main camera.
    void LetGo();
    /// Starts Cutscene_End while the station is active (an inactive one would not run it).
    void StartFadeBack();
    /// After a delivery that leaves the level running: the fade back, which the station cuts short
    /// by switching itself off, is finished by the HUD.
    void FadeBackAfterDelivery();
    /// The entry sequence stopped between its two fade toggles (the station finished that soon):
    /// the fade it opened is closed, so the screen does not stay black.
    void CloseEntryFade();

    bool m_entryFading = false; ///< Cutscene_Start has faded out and not yet back in
};

} // namespace tk
