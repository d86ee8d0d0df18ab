#pragma once
// A subsystem that lives beside the objects for the engine's whole life (physics world, interface,
// ads kit, ...) and hooks into the frame. Created on first use through Engine::service<T>().

namespace tk {

class Engine;

class EngineService {
public:
    /// Services are destroyed with the engine, after every object.
    virtual ~EngineService() = default;
    /// After the input snapshot, before any component of the frame runs.
    virtual void BeginFrame() {}
    /// Inside each fixed step, after every FixedUpdate (the physics step and its contacts).
    virtual void FixedStep() {}
    /// After LateUpdate: drawing and the immediate-mode interface pass.
    virtual void Render() {}
    /// At the very end of the frame, after destroys and any scene load.
    virtual void EndFrame() {}
    /// Before the objects of the current scene are destroyed for a load.
    virtual void SceneUnloading() {}
    /// After the objects of a new scene are built and awake.
    virtual void SceneLoaded() {}
};

} // namespace tk
