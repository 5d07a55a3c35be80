/*
 * Builds a small clickable scene and the two ways to run it, in a window or without a display for
 * a screenshot. Both runs set up a world, a backend, the input and render systems and then the
 * scene, and raise the start only when all of these exist. A click travels from a tile's pointer
 * handler to the scene, which counts it, recolours the tile and spawns a particle burst in the
 * same world.
 */
#include "app/SpriteTestScene.h"

#include <SDL.h>

#include "app/SdlLifecycle.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova::app {
namespace {

constexpr engine::PixelSize kWindowSize{450, 800};
constexpr int kColumns = 3;
constexpr int kRows = 4;

const engine::Color kPalette[] = {
    {0.91f, 0.30f, 0.24f, 1}, {0.95f, 0.77f, 0.06f, 1}, {0.18f, 0.80f, 0.44f, 1},
    {0.20f, 0.60f, 0.86f, 1}, {0.61f, 0.35f, 0.71f, 1}, {0.93f, 0.94f, 0.95f, 1},
};

// A white tile with a soft darker rim; the renderer's colour tints it.
std::shared_ptr<engine::Sprite> TileSprite() {
    // The distance to the nearest side decides the rim. At x 5 or x 90 it is 5, which is below 6,
    // so the rim is six pixels wide on each side.
    const int size = 96;
    engine::Image image(size, size, {255, 255, 255, 255});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (edge < 6) image.SetPixel(x, y, {190, 190, 190, 255});
        }
    }
    return engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), "tile"));
}

}  // namespace

// The click handlers keep `this`, so the scene must stay at the same address for as long as the
// world can deliver clicks. The pointers in `sprites_` are borrowed from the world's objects.
SpriteTestScene::SpriteTestScene(engine::World& world) : world_(world) {
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 3.5f;
    camera.backgroundColor = {0.09f, 0.11f, 0.16f, 1};
    cameraObject.AddComponent<engine::Physics2DRaycaster>();

    // The twelve tiles share one sprite; their colours differ only through each renderer's tint.
    const auto tile = TileSprite();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            engine::GameObject& object =
                world.CreateObject("(" + std::to_string(row) + "," + std::to_string(col) + ")");
            // Centres the grid on the origin with 1.2 units between tiles. Row 0, column 0 lands
            // at (-1.2, 1.8), and row 3, column 2 at (1.2, -1.8).
            object.transform().SetPosition(
                {(col - (kColumns - 1) / 2.f) * 1.2f, ((kRows - 1) / 2.f - row) * 1.2f, 0});
            auto& renderer = object.AddComponent<engine::SpriteRenderer>();
            renderer.sprite.asset = tile;
            // The palette repeats after six tiles: row 2, column 1 is tile 7 and takes colour 1.
            renderer.color = kPalette[(row * kColumns + col) % std::size(kPalette)];
            // Taken from the sprite so that the clickable area follows the picture if the tile's
            // size changes.
            object.AddComponent<engine::BoxCollider2D>().size = tile->size();
            auto& handler = object.AddComponent<engine::PointerHandler>();
            // Press and release set fixed scales instead of multiplying the current one, so
            // repeated presses cannot shrink a tile further.
            handler.onPointerDown.Subscribe(handler, [&object](const engine::PointerEventData&) {
                object.transform().SetLocalScale({0.92f, 0.92f, 1});
            });
            handler.onPointerUp.Subscribe(handler, [&object](const engine::PointerEventData&) {
                object.transform().SetLocalScale({1, 1, 1});
            });
            handler.onPointerClick.Subscribe(
                handler, [this, &renderer](const engine::PointerEventData&) { OnClicked(renderer); });
            sprites_.push_back(&renderer);
        }
    }
}

void SpriteTestScene::OnClicked(engine::SpriteRenderer& sprite) {
    ++clicks_;
    // Next colour of the palette, and a small burst to show the click landed.
    size_t index = 0;
    while (index < std::size(kPalette) && !(kPalette[index] == sprite.color)) ++index;
    // Wraps from colour 5 to colour 0. A tint that is not in the palette leaves the index at 6,
    // and 7 modulo 6 picks colour 1.
    sprite.color = kPalette[(index + 1) % std::size(kPalette)];
    engine::GameObject& effect = world_.CreateObject("click burst");
    // One unit nearer the camera, which stands at z -10, than the tile.
    effect.transform().SetPosition(sprite.transform().position() + engine::Vec3(0, 0, -1));
    auto& burst = effect.AddComponent<engine::ParticleSystem>();
    burst.bursts = {{0, 14}};
    burst.duration = 0.6f;
    burst.startLifetimeMin = 0.35f;
    burst.startLifetimeMax = 0.6f;
    burst.startSpeedMin = 1.5f;
    burst.startSpeedMax = 3;
    burst.startSizeMin = 0.08f;
    burst.startSizeMax = 0.16f;
    burst.startColor = sprite.color;
    burst.sortingOrder = 10;
    // Each click creates a new object, so without this the finished bursts would pile up in the
    // world.
    burst.destroyWhenDone = true;
}

int RunSpriteTestWindow(uint64_t seed, int frames) {
    engine::World world(engine::WorldOptions{seed, nullptr});
    auto backend = engine::SdlBackend::Create({"Kestova", kWindowSize, false});
    if (!backend) return 1;
    // Taken before the backend moves into the render system; it stays usable only while that
    // system keeps the backend alive.
    engine::SdlBackend* sdl = backend.get();
    engine::InputSystem input(world);
    engine::RenderSystem render(world, std::move(backend));
    SpriteTestScene scene(world);
    world.RaiseStart();
    RunWindowFrames(world, *sdl, input, frames);
    engine::LogInfo(std::to_string(scene.clicks()) + " sprites clicked");
    return 0;
}

int WriteSpriteTestScreenshot(uint64_t seed, int frames, const std::string& path) {
    engine::World world(engine::WorldOptions{seed, nullptr});
    auto backend = engine::SdlBackend::Create({"Kestova", kWindowSize, true});
    if (!backend) return 1;
    engine::InputSystem input(world);
    engine::RenderSystem render(world, std::move(backend));
    SpriteTestScene scene(world);
    world.RaiseStart();
    // At least one frame runs, even for `frames` 0 or -1, so there is a picture to save.
    engine::RunFrames(world, std::max(1, frames));
    world.RaiseQuit();
    if (!render.SaveScreenshot(path)) return 1;
    engine::LogInfo("frame " + std::to_string(world.time().frameCount) + " written to " + path);
    return 0;
}

}  // namespace kestova::app
