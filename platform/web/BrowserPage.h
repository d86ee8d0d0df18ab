#pragma once
// The browser page the web build runs in, as the platform needs it (platform/web/page.js sets up the
// page's side): saving the store's folder to IndexedDB, opening an address in a new tab, the
// device's orientation and the screen's rotation, full screen, and whether the page is held upright.

#include <string>

namespace tk::browser {

/// Starts writing the store's folder (/data) to IndexedDB; returns at once. Writes that come while
/// one is on its way are sent after it, so the last one always lands.
void SyncStore();
/// Opens `address` in a new tab (without handing it this page). The address must already have
/// passed the game's address rule.
void OpenInNewTab(const std::string& address);
/// The latest device orientation in degrees (beta: front-back, gamma: left-right); false while the
/// browser has sent none.
bool ReadOrientation(float& beta, float& gamma);
/// Why the page cannot keep progress, in a player's words ("this browser keeps no saved games"), or
/// "" while it can; `detail` gets what the browser said (no IndexedDB, its error).
std::string StoreProblem(std::string* detail = nullptr);
/// Asks the browser for full screen (the whole page), now if it allows it, else inside the player's
/// next gesture; once full screen the page locks landscape where it can.
void EnterFullScreen();
/// Leaves full screen (and forgets a request still waiting for a gesture).
void LeaveFullScreen();
/// True while the page is full screen.
bool IsFullScreen();
/// True while the page is taller than wide: it shows its "Turn your phone" screen over the game.
bool Portrait();
/// How far the screen is turned from the device's natural orientation, in degrees (0, 90, 180, 270).
int ScreenAngle();

} // namespace tk::browser
