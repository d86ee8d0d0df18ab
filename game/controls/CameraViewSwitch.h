#pragma once
// The player's choice of camera view in a level: the HUD's CAMERA button (NextView) and the C key
// cycle the main chase camera through its views (chase, close chase, high top-down), and the choice
// is stored as `cameraView`, so the next level and the next run start with it. At start the stored
// view is put on the level's chase camera.

#include "platform/core/Component.h"

namespace tk {

class ChaseCamera;
class Engine;

class CameraViewSwitch : public Component {
public:
    Ref<ChaseCamera> chase; ///< the camera switched; found in the scene at start when left empty

    void Start() override;
    void Update() override;
    /// The next view, stored.
    void NextView();

    /// Stores `view` (wrapped into the camera's views) and puts it on the scene's chase camera, if
    /// there is one; returns the view stored. The settings panel switches views through this too.
    static int ChooseView(Engine& engine, int view);
    /// The stored view, read as the setting reads it.
    [[nodiscard]] static int StoredView(Engine& engine);
};

} // namespace tk
