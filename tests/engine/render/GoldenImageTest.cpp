/*
 * Renders small scenes through the SDL backend into a 200 x 200 offscreen target, reads the pixels
 * back and checks them. One test probes single pixels to see how a second camera's picture is laid
 * over the first, with and without a material. The other draws a mix of sprites, a mask, a line
 * and particles and compares the whole frame with a PNG kept in the source tree. That PNG is
 * rewritten instead of compared when KESTOVA_UPDATE_GOLDEN is set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SpriteMask.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/ImageCompare.h"

namespace kestova::testing {
namespace {

// Without KESTOVA_SOURCE_DIR the path is relative to the working directory, so the test then has
// to be started from the source root.
std::filesystem::path GoldenPath() {
    const char* source = std::getenv("KESTOVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/engine/render/golden/scene.png";
}

// A texture with four coloured quarters, so flips, regions and greying show.
std::shared_ptr<engine::Sprite> QuarteredSprite() {
    // Red goes top left and blue bottom right, with the other two quarters white. A horizontal
    // flip moves the colours to the other diagonal, and a half turn swaps them, so the two
    // mistakes look different.
    engine::Image image(40, 40, {255, 255, 255, 255});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (x < 20 && y < 20) image.SetPixel(x, y, {230, 60, 60, 255});
            if (x >= 20 && y >= 20) image.SetPixel(x, y, {60, 60, 230, 255});
        }
    }
    return engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(image), "quartered"));
}

TEST(GoldenImage, AFullScreenPassCopiesTheCameraPictureThroughItsMaterial) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Material> pass;
        bool grey;
    } const cases[] = {{"no pass", nullptr, false},
                       {"plain material", std::make_shared<engine::Material>("plain"), false},
                       {"grey material", engine::Material::CreateGray(), true}};
    const engine::Rgba8 blue{50, 80, 220, 255}, red{220, 50, 50, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = engine::SdlBackend::Create({"pass", {200, 200}, true});
        ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
        RenderTestScene s(std::move(backend));
        // Given as bytes over 255, so that it converts back to exactly `blue` and can be compared
        // without a tolerance.
        s.camera->backgroundColor = {50 / 255.f, 80 / 255.f, 220 / 255.f, 1};
        // The first camera skips layer 8 and the second draws nothing else, so the square can
        // reach the screen only through the second camera and its pass.
        s.camera->cullingMask = ~(1u << 8);
        // A second camera over the first that draws only a red square in the top-left quarter.
        auto& over = s.scene.Create("over");
        over.transform().SetPosition({0, 0, -10});
        auto& camera = over.AddComponent<engine::Camera>();
        camera.orthographicSize = 1;
        camera.depth = 1;
        camera.cullingMask = 1u << 8;
        // Keeps the first camera's colours in place; the probes outside the square depend on it.
        camera.clearFlags = engine::CameraClearFlags::DepthOnly;
        camera.fullScreenPass = c.pass;
        // At 100 px a unit, (-0.5, 0.5) lands on pixel (50, 50), the probe below. A copy made
        // upside down would put the square at (50, 150), where blue is expected.
        s.AddSprite("square", {-0.5f, 0.5f, 0}, 0, SolidSprite(60, 60, red)).gameObject().SetLayer(8);
        s.render->Render();
        const engine::Image frame = s.render->ReadScreen();
        ASSERT_EQ(frame.width(), 200);
        const engine::Rgba8 square = frame.GetPixel(50, 50);
        if (c.grey) {
            EXPECT_EQ(square.r, square.g);
            EXPECT_EQ(square.g, square.b);
            // Equal channels alone would also accept black, so the grey has to have some
            // brightness.
            EXPECT_GT(square.r, 40);
        } else {
            EXPECT_EQ(square, red) << "copied the right way up, pixel for pixel";
        }
        // Blue must stay blue even with the grey material: the pass changes its own camera's
        // picture and not what lies below.
        EXPECT_EQ(frame.GetPixel(150, 150), blue) << "what the camera left clear shows the camera below";
        EXPECT_EQ(frame.GetPixel(150, 50), blue);
        EXPECT_EQ(frame.GetPixel(50, 150), blue);
    }
}

TEST(GoldenImage, SmallSceneMatchesTheCommittedFrame) {
    auto backend = engine::SdlBackend::Create({"golden", {200, 200}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    RenderTestScene s(std::move(backend));
    s.camera->backgroundColor = {0.1f, 0.12f, 0.18f, 1};

    // Three overlapping squares: green over blue over red whatever the creation order.
    s.AddSprite("green", {-0.2f, 0.2f, 0}, 2, SolidSprite(60, 60, {60, 200, 90, 255}));
    s.AddSprite("red", {-0.6f, 0.6f, 0}, 0, SolidSprite(60, 60, {220, 50, 50, 255}));
    s.AddSprite("blue", {-0.4f, 0.4f, 0}, 1, SolidSprite(60, 60, {50, 80, 220, 255}));
    // A textured, rotated, flipped sprite and its grey twin.
    auto& turned = s.AddSprite("turned", {0.5f, 0.5f, 0}, 0, QuarteredSprite());
    turned.transform().SetLocalEulerAngles({0, 0, 30});
    turned.flipX = true;
    auto& grey = s.AddSprite("grey", {0.5f, -0.1f, 0}, 0, QuarteredSprite());
    grey.sharedMaterial.asset = engine::Material::CreateGray();
    // A yellow square seen only inside a smaller mask.
    auto& masked = s.AddSprite("masked", {-0.5f, -0.5f, 0}, 3, SolidSprite(70, 70, {240, 220, 40, 255}));
    masked.maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    auto& maskObject = s.scene.Create("mask");
    maskObject.transform().SetPosition({-0.45f, -0.45f, 0});
    maskObject.transform().SetLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the 40 px mask measures 40 * 1.414 = 57 px corner to corner, still
    // less than the 70 px square.
    maskObject.AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(40, 40);
    // A line across the bottom right.
    auto& line = s.scene.Create("line").AddComponent<engine::LineRenderer>();
    line.positions = {{0.1f, -0.9f, 0}, {0.9f, -0.5f, 0}};
    // The width grows from 2 px to 10 px along the line while the colour runs from white to
    // orange, so swapped ends would show.
    line.startWidth = 0.02f;
    line.endWidth = 0.1f;
    line.startColor = {1, 1, 1, 1};
    line.endColor = {1, 0.5f, 0, 1};
    // A burst frozen a third of the way through its particles' lives.
    auto& burstObject = s.scene.Create("burst");
    burstObject.transform().SetPosition({0.45f, -0.5f, 0});
    auto& burst = burstObject.AddComponent<engine::ParticleSystem>();
    // Keeps the system from starting by itself; Simulate() below sets its state. The speeds are
    // random within their range, so the comparison relies on the same draws in every run.
    burst.playOnAwake = false;
    burst.bursts = {{0, 16}};
    burst.startLifetimeMin = burst.startLifetimeMax = 0.9f;
    burst.startSpeedMin = 0.4f;
    burst.startSpeedMax = 0.8f;
    burst.startSizeMin = burst.startSizeMax = 0.05f;
    burst.startColor = {1, 0.9f, 0.6f, 1};
    burst.sortingOrder = 10;
    burst.Simulate(0.3f);

    // Drawn straight away: no frame runs, so nothing moves.
    s.render->Render();
    const engine::Image frame = s.render->ReadScreen();
    ASSERT_EQ(frame.width(), 200);
    ASSERT_EQ(frame.height(), 200);

    const auto golden = GoldenPath();
    // Only the presence of the variable counts, so even a value of 0 rewrites the file. The size
    // checks come first, so a frame of the wrong size is not saved as golden.
    if (std::getenv("KESTOVA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(frame.SavePng(golden.string()));
        GTEST_SKIP() << "golden frame written to " << golden;
    }
    auto expected = engine::Image::LoadFile(golden.string());
    // Written before the checks that can end the test, so the actual picture is there to look at
    // even when there is no golden frame.
    frame.SavePng("scene_actual.png");
    ASSERT_TRUE(expected) << "no golden frame; run with KESTOVA_UPDATE_GOLDEN=1 to write " << golden;
    ASSERT_EQ(expected->width(), frame.width());
    ASSERT_EQ(expected->height(), frame.height());
    // Of the 40,000 pixels in the frame, a share of 0.005 is 200.
    EXPECT_LE(DifferingShare(frame, *expected), 0.005) << "see scene_actual.png in the test's build folder";
}

}  // namespace
}  // namespace kestova::testing
