/*
 * Carries calls from C++ to the page's JavaScript: thin wrappers call EM_JS bodies, which convert
 * strings and booleans and mostly hand over to functions on Emscripten's Module object. Those
 * functions must be set before the first call; only the orientation and the store's texts may be
 * absent. No state is kept here.
 */
#include "platform/web/BrowserPage.h"

#include <emscripten.h>

namespace tk::browser {

namespace {
// clang-format off
EM_JS(void, JsSyncStore, (), { Module.tankerSyncStore(); });

EM_JS(void, JsOpenInNewTab, (const char* address), {
    window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
});

// HEAPF32 is indexed in floats, not bytes, so `>> 2` turns address 4096 into index 1024. Until a
// reading was seen, both outputs stay untouched.
EM_JS(int, JsReadOrientation, (float* beta, float* gamma), {
    var o = Module.tankerOrientation;
    if (!o || !o.seen) return 0;
    HEAPF32[beta >> 2] = o.beta;
    HEAPF32[gamma >> 2] = o.gamma;
    return 1;
});

EM_JS(int, JsScreenAngle, (), { return Module.tankerScreenAngle(); });

EM_JS(void, JsStoreProblem, (char* out, int size, char* detail, int detailSize), {
    stringToUTF8(Module.tankerStoreProblem || "", out, size);
    stringToUTF8(Module.tankerStoreDetail || "", detail, detailSize);
});

EM_JS(void, JsEnterFullScreen, (), { Module.tankerEnterFullScreen(); });
EM_JS(void, JsLeaveFullScreen, (), { Module.tankerLeaveFullScreen(); });
EM_JS(int, JsIsFullScreen, (), { return Module.tankerIsFullScreen() ? 1 : 0; });
EM_JS(int, JsPortrait, (), { return Module.tankerPortrait() ? 1 : 0; });
// clang-format on
} // namespace

void SyncStore() {
    JsSyncStore();
}

void OpenInNewTab(const std::string& address) {
    JsOpenInNewTab(address.c_str());
}

bool ReadOrientation(float& beta, float& gamma) {
    return JsReadOrientation(&beta, &gamma) != 0;
}

std::string StoreProblem(std::string* detail) {
    // stringToUTF8 counts the terminator in the size, so longer texts are cut to 255 and 511
    // bytes.
    char text[256] = {};
    char said[512] = {};
    JsStoreProblem(text, sizeof text, said, sizeof said);
    if (detail) *detail = said;
    return text;
}

void EnterFullScreen() {
    JsEnterFullScreen();
}

void LeaveFullScreen() {
    JsLeaveFullScreen();
}

bool IsFullScreen() {
    return JsIsFullScreen() != 0;
}

bool Portrait() {
    return JsPortrait() != 0;
}

int ScreenAngle() {
    return JsScreenAngle();
}

} // namespace tk::browser
