/*
 * These tests cover the sprite scene in three ways: clicks on sprites, a screenshot written to
 * disk and the command-line options for it. The click test finds a sprite's place on the screen
 * through the camera, queues pointer input there and compares colours before and after. The
 * screenshot test writes a PNG, reads it back and samples its pixels. The options test needs no
 * world.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/AppOptions.h"
#include "app/SpriteTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(SpriteTestScene, AClickedSpriteChangesColourAndOthersDoNot) {
    kestova::testing::HeadlessWorld h;
    engine::InputSystem input(h.world());
    engine::RenderSystem render(h.world(),
                                std::make_unique<engine::NullBackend>(engine::PixelSize{450, 800}));
    kestova::app::SpriteTestScene scene(h.world());
    h.Step();
    ASSERT_FALSE(scene.sprites().empty());
    engine::SpriteRenderer& target = *scene.sprites()[4];
    // Both colours are copies. The target is held by reference, so its later colour is read live
    // and compared with the copy.
    const engine::Color before = target.color, neighbour = scene.sprites()[3]->color;
    const engine::Camera* camera = engine::Camera::main(h.world());
    // Projecting the sprite's position keeps the click on it if the camera or the layout changes.
    const engine::Vec3 at = camera->WorldToScreenPoint(target.transform().position());

    // Press and release are handled in separate steps, as two frames of a real click.
    input.Enqueue({engine::RawInput::Kind::PointerDown, 0, {at.x, at.y}, 0});
    h.Step();
    input.Enqueue({engine::RawInput::Kind::PointerUp, 0, {at.x, at.y}, 0});
    h.Step();
    EXPECT_EQ(scene.clicks(), 1);
    EXPECT_NE(target.color, before);
    EXPECT_EQ(scene.sprites()[3]->color, neighbour);

    // A click between the sprites hits nothing.
    input.Enqueue({engine::RawInput::Kind::PointerDown, 0, {5, 5}, 0});
    input.Enqueue({engine::RawInput::Kind::PointerUp, 0, {5, 5}, 0});
    h.RunFrames(2);
    EXPECT_EQ(scene.clicks(), 1);
}

TEST(SpriteTestScene, ScreenshotIsWrittenWithoutADisplay) {
    // The process id in the name keeps test processes that run at the same time from sharing a
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("kestova_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(kestova::app::WriteSpriteTestScreenshot(1, 3, path.string()), 0);
    auto image = engine::Image::LoadFile(path.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 450);
    EXPECT_EQ(image->height(), 800);
    // Sprites cover a good part of the frame; the rest is the background seen at a corner.
    int covered = 0;
    // Every fourth pixel is sampled in both directions, 113 by 200 or 22600 points. The bound is
    // 112 * 200 / 10 = 2240, so roughly a tenth of them must differ from the corner.
    for (int y = 0; y < image->height(); y += 4) {
        for (int x = 0; x < image->width(); x += 4) covered += image->GetPixel(x, y) != image->GetPixel(0, 0);
    }
    EXPECT_GT(covered, (450 / 4) * (800 / 4) / 10);
    std::filesystem::remove(path);
}

TEST(SpriteTestScene, ScreenshotOptions) {
    auto ok = kestova::app::ParseAppOptions({"--screenshot", "out.png", "--frames", "60"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->screenshotPath, "out.png");
    EXPECT_EQ(ok.options->frames, 60);
    // Rejected are a missing path, a screenshot without a frame count, and a screenshot combined
    // with headless mode.
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"--screenshot"},
                                               {"--screenshot", "out.png"},
                                               {"--screenshot", "o.png", "--headless", "--frames", "1"}}) {
        EXPECT_FALSE(kestova::app::ParseAppOptions(bad).options) << bad.size();
    }
}

}  // namespace
