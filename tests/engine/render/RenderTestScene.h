// Shared set-up for drawing tests: a headless world, a render system and a camera showing -1..1.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {

// A sprite of one colour, `w` x `h` pixels (100 pixels per unit).
inline std::shared_ptr<engine::Sprite> SolidSprite(int w, int h, engine::Rgba8 color = {255, 255, 255, 255}) {
    return engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(w, h, color), "solid"));
}

class RenderTestScene {
public:
    // 200 x 200 pixels at 100 pixels per unit: the camera sees x and y from -1 to 1.
    explicit RenderTestScene(std::unique_ptr<engine::RenderBackend> backend = nullptr) {
        if (!backend) {
            auto null = std::make_unique<engine::NullBackend>(engine::PixelSize{200, 200});
            nullBackend = null.get();
            backend = std::move(null);
        }
        render = std::make_unique<engine::RenderSystem>(scene.world(), std::move(backend));
        engine::GameObject& cameraObject = scene.Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->orthographicSize = 1;
    }

    engine::SpriteRenderer& AddSprite(const std::string& name, engine::Vec3 position, int order,
                                      std::shared_ptr<engine::Sprite> sprite = SolidSprite(20, 20)) {
        engine::GameObject& object = scene.Create(name);
        object.transform().SetPosition(position);
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.sprite.asset = std::move(sprite);
        renderer.sortingOrder = order;
        return renderer;
    }

    HeadlessWorld scene;
    engine::NullBackend* nullBackend = nullptr;
    std::unique_ptr<engine::RenderSystem> render;
    engine::Camera* camera = nullptr;
};

}  // namespace kestova::testing
