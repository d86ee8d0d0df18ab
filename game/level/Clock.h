#pragma once
// The level's time limit: counts minutes and seconds down in scaled game time, shows "Time: MM:SS" on
// `timeText`, turns the text red in the last ten seconds, and when both reach zero fails the level
// once through the HUD and switches its own object off. A borrowed minute restarts the seconds at 59.

#include <string>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"

namespace tk {

class Text;
class UIController;

class Clock : public Component {
public:
    Ref<UIController> ui;     ///< the HUD whose LevelFailed ends the level
    float Seconds = 59;       ///< seconds part of the remaining time
    float Minutes = 0;        ///< whole minutes of the remaining time
    Ref<GameObject> timeText; ///< the object whose UI text shows the clock
    bool FailActive = false;  ///< set when the clock ran out, cleared by the time-out check

    void Update() override;

private:
    void Timerout();
    void ShowTime();

    CachedComponent<Text> m_text;                  // the UI text of `timeText`
    long m_shownMinutes = -1, m_shownSeconds = -1; // the whole numbers of `m_label`
    std::string m_label;
};

} // namespace tk
