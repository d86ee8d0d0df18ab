/*
 * Forwards scene fields and named operations to VideoAdsService and keeps no playback state
 * itself. Awake pushes the durations and the failure switch; later changes to the duration fields
 * are not passed on from here.
 */
#include "platform/services/VideoAdsSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/VideoAdsService.h"

namespace tk {

TK_COMPONENT(VideoAdsSettings) {
    r.field("initSeconds", &VideoAdsSettings::initSeconds);
    r.field("loadSeconds", &VideoAdsSettings::loadSeconds);
    r.field("videoSeconds", &VideoAdsSettings::videoSeconds);
    r.field("failInitialization", &VideoAdsSettings::failInitialization);
    r.op("FailInitialization", &VideoAdsSettings::FailInitialization);
    r.op("FailNextLoad", &VideoAdsSettings::FailNextLoad);
    r.op("FailNextShow", &VideoAdsSettings::FailNextShow);
    r.op("EndNextShowIndeterminate", &VideoAdsSettings::EndNextShowIndeterminate);
    r.op("SkipVideo", &VideoAdsSettings::SkipVideo);
    r.op("ClickVideo", &VideoAdsSettings::ClickVideo);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        // These names must match the fields registered above. A missing or non-numeric entry
        // passes this check, as does 0, while -0.5 is reported.
        for (const char* name : {"initSeconds", "loadSeconds", "videoSeconds"}) {
            auto it = fields.find(name);
            if (it != fields.end() && it->second->isNumber() && it->second->asNumber() < 0)
                report(name, "must not be negative", false);
        }
    });
}

VideoAdsService& VideoAdsSettings::service() const {
    return engine().service<VideoAdsService>();
}

void VideoAdsSettings::Awake() {
    // Filled by position, so the order must follow VideoAdsSimulation; swapped durations would
    // still compile.
    service().SetSimulation({initSeconds, loadSeconds, videoSeconds});
    service().SetFailInitialization(failInitialization);
}

void VideoAdsSettings::FailInitialization(bool fail) {
    failInitialization = fail;
    service().SetFailInitialization(fail);
}

void VideoAdsSettings::FailNextLoad() {
    // The request is held in the service, not in a field here, so Awake neither sets nor clears
    // it.
    service().FailNextLoad();
}

void VideoAdsSettings::FailNextShow() {
    service().FailNextShow();
}

void VideoAdsSettings::EndNextShowIndeterminate() {
    service().EndNextShowIndeterminate();
}

void VideoAdsSettings::SkipVideo() {
    // The result is dropped: with no video playing the service warns and returns false.
    service().Skip();
}

void VideoAdsSettings::ClickVideo() {
    service().Click();
}

} // namespace tk
