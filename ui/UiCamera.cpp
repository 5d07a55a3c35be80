/*
 * Finds or builds the interface camera by object name. Both methods accept the named object only
 * if it also carries a Camera; failing that, Find logs and returns null, while Ensure creates and
 * sets up a new object.
 */
#include "ui/UiCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "framework/SingletonClass.h"

namespace kestova {
namespace {
struct MissingCameraLog {
    bool logged = false;
};
}  // namespace

engine::Camera* UiCamera::Find(engine::World& world) {
    if (engine::GameObject* go = world.FindByName(kName)) {
        if (auto* camera = go->GetComponent<engine::Camera>()) return camera;
    }
    auto& state = SingletonClass<MissingCameraLog>::Get();
    // The flag sits in shared state, not in a world, so a miss in one world also silences later
    // misses in others.
    if (!state.logged) {
        state.logged = true;
        engine::LogError("No \"UI Camera\" in the scene: canvases draw as overlays");
    }
    return nullptr;
}

engine::Camera& UiCamera::Ensure(engine::World& world) {
    if (engine::GameObject* go = world.FindByName(kName)) {
        if (auto* camera = go->GetComponent<engine::Camera>()) return *camera;
    }
    engine::GameObject& go = world.CreateObject(kName);
    go.SetPersistent(true);
    go.transform().SetPosition({0, 0, -10});
    auto& camera = go.AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    camera.depth = 1;
    // Clearing here would wipe the picture the main camera has already drawn beneath.
    camera.clearFlags = engine::CameraClearFlags::Nothing;
    camera.cullingMask = 1u << engine::Layers::kUI;
    return camera;
}

}  // namespace kestova
