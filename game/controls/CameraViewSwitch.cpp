/*
 * Treats the stored setting as the truth about the camera view: the C key and the NextView op read
 * it, add one, write it back and hand the result to the camera.
 */
#include "game/controls/CameraViewSwitch.h"

#include "game/controls/ChaseCamera.h"
#include "game/menu/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(CameraViewSwitch) {
    r.field("chase", &CameraViewSwitch::chase);
    r.op("NextView", &CameraViewSwitch::NextView);
}

int CameraViewSwitch::StoredView(Engine& engine) {
    return ReadSetting(engine.store(), Setting::CameraView);
}

int CameraViewSwitch::ChooseView(Engine& engine, int view) {
    // The second remainder brings negatives into range: with three views, -1 becomes 2, and 3
    // becomes 0.
    view = ((view % ChaseCamera::kViewCount) + ChaseCamera::kViewCount) % ChaseCamera::kViewCount;
    WriteSetting(engine.store(), Setting::CameraView, view);
    if (ChaseCamera* camera = engine.FindObjectOfType<ChaseCamera>()) camera->SetView(view);
    return view;
}

void CameraViewSwitch::Start() {
    if (!chase) chase = engine().FindObjectOfType<ChaseCamera>();
    if (chase) chase->SetView(StoredView(engine()));
}

void CameraViewSwitch::Update() {
    if (input().wasKeyPressed(Key::C)) NextView();
}

void CameraViewSwitch::NextView() {
    int next = ChooseView(engine(), StoredView(engine()) + 1);
    // ChooseView sets the camera its own search finds, so an assigned `chase` is set here as well.
    if (chase) chase->SetView(next);
}

} // namespace tk
