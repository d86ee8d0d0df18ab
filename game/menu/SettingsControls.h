#pragma once
// The rows of the settings panels, in the menu and on the pause panel: sound volume and music volume
// (- and + buttons, a bar and the value), steering sensitivity, vibration on or off, the camera
// view and the steering assist; on the pause panel also the graphics quality. Each press stores the new value
// and applies it at once (the audio buses, the truck's steering, the level's camera and shadows); opening the
// panel shows what is stored.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tk {

class Button;
class Image;
class Text;
enum class Setting;

class SettingsControls : public Component {
public:
    Ref<Text> soundText;     ///< the sound volume, "80"
    Ref<Image> soundBar;     ///< filled to the sound volume
    Ref<Text> musicText;     ///< the music volume
    Ref<Image> musicBar;     ///< filled to the music volume
    Ref<Text> steeringText;  ///< the steering sensitivity, "100 %"
    Ref<Text> vibrationText; ///< "On" or "Off"
    Ref<Text> assistText;    ///< the steering assist, "On" or "Off"
    Ref<Text> cameraText;    ///< the camera view's name
    AudioClip buttonpress;   ///< played on the audio source beside it, if there is one
    Ref<Button> highQ;       ///< the pause panel's graphics buttons (the menu's are the menu's own)
    Ref<Button> lowQ;

    /// The names of the camera views, in the order of the `cameraView` setting.
    static constexpr const char* kViewNames[] = {"Chase", "Close chase", "Top down"};

    /// Shows the stored values.
    void OnEnable() override;

    /// Sound volume up (step > 0) or down by `step` points, within 0..100.
    void ChangeSound(int step);
    void ChangeMusic(int step);
    /// Steering sensitivity up or down by `step` percent, within 50..200.
    void ChangeSteering(int step);
    void ToggleVibration();
    /// The steering assist on or off, for the truck in the level at once.
    void ToggleAssist();
    void NextCameraView();
    /// The graphics quality from the pause panel: stores `Graphics` (1 high, 0 low) and sets the
    /// level's shadows as a level start does.
    void SetGraphics(int quality);
    /// The pause panel's large banner sits where the settings' right column does: the pause panel
    /// hides it while its settings are open and shows it again when they close.
    void HideBanners();
    void ShowBigBanner();

private:
    void Change(Setting setting, int step);
    void Show();
    void Click();
};

} // namespace tk
