#pragma once
// The browser page the web build runs in, as the platform needs it (platform/web/page.js sets up the
// page's side): saving the store's folder to IndexedDB, opening an address in a new tab, the
// device's orientation and the screen's rotation.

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
/// How far the screen is turned from the device's natural orientation, in degrees (0, 90, 180, 270).
int ScreenAngle();

} // namespace tk::browser
