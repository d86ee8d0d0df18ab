#pragma once
// The scene's music: the looping clip of the audio source beside it (on the music bus), started when
// the scene starts. It goes down under a full-screen ad, is silent while a video ad plays, and fades
// out when the level ends (the level's fanfare or its low tone has the stage). Station sounds duck it
// on the audio system's side. It reads the ads' state every frame; nothing is looked up by name.

#include "platform/core/Component.h"

namespace tk {

class AudioSource;
class UIController;

class MusicPlayer : public Component {
public:
    Ref<UIController> ui;  ///< the level's HUD (none in the menu): the music ends with the level
    float underAd = 0.3f;  ///< the share of its volume left under a full-screen ad
    float fadeRate = 1.5f; ///< 1/s, real time: how fast it goes down or comes back up

    void Start() override;
    void Update() override;

    /// The share of its volume the music plays at now.
    [[nodiscard]] float level() const { return m_level; }

private:
    [[nodiscard]] float Wanted() const;

    Ref<AudioSource> m_source;
    float m_base = 1;
    float m_level = 1;
};

} // namespace tk
