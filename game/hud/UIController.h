#pragma once
// The level's heads-up display, on the scene object "UIController": the in-game control group, the
// gauges and status texts the stations fill in, and the tutorial, pause, level-complete, level-failed,
// fade and loading panels. It sets the time scale for the tutorial, pause and end panels, records
// level progress, requests the level's ads and sends the level analytics events.
//
// When the application is hidden from the player (a page in a background tab, a minimised window, a
// phone turned upright) during running play, the HUD opens its pause panel, as the pause button does.
//
// The first LevelComplete or LevelFailed of a level ends it; later calls of either are ignored with a
// log line (a second call would toggle the open panel shut and leave the player with game time
// stopped and no controls).

#include <functional>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class GameManager;
class Image;
class OilFill;
class Text;
class UiTween;

class UIController : public Component {
public:
    Ref<GameObject> CurrentCar;
    Ref<GameObject> steering;
    Ref<GameObject> LeftRightCarControllers;

private:
    bool shouldsteering = true;

public:
    Ref<GameObject> tilt;
    Ref<GameObject> TutorialPoint; ///< the tutorial panel (with a tween)
    bool startingcamera = false;   ///< true: no tutorial at start
    Ref<GameObject> InGame;        ///< the in-game controls, hidden while a panel is open
    Ref<GameObject> PausePanel;
    Ref<UiTween> FadePanel;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> LevelCompletePanel;
    Ref<GameObject> LevelFailedPanel;
    Ref<Text> DeliveryText;
    Ref<Image> OilDelivery;
    Ref<GameObject> delivery_slider;
    Ref<Image> OilPickup;
    Ref<Image> Mech_img;
    Ref<GameObject> mech_slider;
    Ref<GameObject> Mini_camera;
    Ref<GameManager> gm;
    Ref<Text> Isfull;
    Ref<Text> time; ///< unused; hides Component::time(), which this class reaches as Component::time()
    Ref<Text> Petroltext;
    Ref<GameObject> PedestrainText;
    AudioClip buttonpress;

    void Start() override;

    Sequence StartTutorial();
    void CloseTutorial();
    void PauseGame();
    /// Pauses only from running play (the in-game controls shown, game time running, the level not
    /// ended), where the pause button is: a second pause would toggle the open panel shut.
    void PauseIfPlaying();
    void ResumeGame();
    /// The pause panel's full-screen button: asks for full screen again (after the player left it).
    void FullScreen();
    void RestartLevel();
    void LevelComplete();
    void LevelFailed();
    void NextLevel();
    void MainMenucall();
    /// Fades out, shows the loading panel and loads `level` 2 s later, all in real time.
    Sequence LevelCall(int level);

    /// The station buttons: each passes its argument to the OilFill station that is the level
    /// state's CurrentPoint (true on press, false on release). Without such a station they do nothing.
    void OilSliderFill(bool act);
    void DeliverySliderFill(bool active);
    void MechanicSliderFill(bool E_active);
    void OilEmptyslider(bool empty_act);
    /// Cycles the truck's steering mode: wheel, buttons, tilt, wheel.
    void SwitchSteering();

    /// True once LevelComplete or LevelFailed has ended this level.
    [[nodiscard]] bool levelEnded() const { return m_levelEnded; }
    /// True from the start of a level with a tutorial until it is closed.
    [[nodiscard]] bool tutorialUp() const { return m_tutorialUp; }

private:
    void ButtonSound();
    [[nodiscard]] OilFill* CurrentStation() const;
    [[nodiscard]] std::string SceneNumber() const;
    void SendEvent(const std::string& name);
    bool AlreadyEnded(const char* operation);
    bool m_levelEnded = false;
    bool m_tutorialUp = false; ///< from the start of a level with a tutorial until it is closed
    std::shared_ptr<std::function<void(bool)>> m_visibility; ///< while alive, hears the application
};

} // namespace tk
