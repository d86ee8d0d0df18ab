/*
 * Fades a looping clip towards a wanted share of the volume the source had at the start. Wanted
 * works that share out afresh from the HUD and the ad services, and Update moves m_level to it at
 * a steady rate.
 */
#include "game/sound/MusicPlayer.h"

#include <algorithm>

#include "game/hud/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"
#include "platform/services/VideoAdsService.h"

namespace tk {

TK_COMPONENT(MusicPlayer) {
    r.field("ui", &MusicPlayer::ui);
    r.field("underAd", &MusicPlayer::underAd);
    r.field("fadeRate", &MusicPlayer::fadeRate);
}

void MusicPlayer::Start() {
    m_source = GetComponent<AudioSource>();
    m_source->bus = AudioBus::Music;
    m_source->loop = true;
    m_base = m_source->volume;
    // Starting at the wanted level avoids a burst of music when the scene opens under an ad.
    m_level = Wanted();
    m_source->volume = m_base * m_level;
    m_source->Play();
}

float MusicPlayer::Wanted() const {
    if (ui && ui->levelEnded()) return 0;
    if (const VideoAdsService* video = engine().findService<VideoAdsService>(); video && video->isPlaying())
        return 0;
    if (const AdsKit* ads = engine().findService<AdsKit>()) {
        if (ads->overlay() == AdOverlay::Rewarded) return 0; // a rewarded ad is a video with its own sound
        if (ads->overlay() != AdOverlay::None) return underAd;
    }
    return 1;
}

void MusicPlayer::Update() {
    float wanted = Wanted();
    if (m_level == wanted) return;
    // Unscaled time keeps the fade moving while the game is paused: at 1.5 per second, going from
    // 1 to 0.3 takes about 0.47 s.
    float step = fadeRate * time().unscaledDeltaTime();
    m_level = m_level < wanted ? std::min(wanted, m_level + step) : std::max(wanted, m_level - step);
    m_source->SetVolume(m_base * m_level);
}

} // namespace tk
