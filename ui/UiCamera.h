// The scene's "UI Camera": the camera every screen canvas lies in, found by name.
#pragma once

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace kestova {

class UiCamera {
public:
    static constexpr const char* kName = "UI Camera";

    // The camera of the object named "UI Camera"; null (logged once a run) when there is none.
    static engine::Camera* Find(engine::World& world);
    // Makes it when missing: orthographic, above the main camera, drawing the "UI" layer, clearing nothing.
    static engine::Camera& Ensure(engine::World& world);
};

}  // namespace kestova
