/*
 * Checks several small UI toolkit components on a headless engine: tap areas made of child images,
 * a gradient background, a camera pass that copies its picture, a frame rate text and shader
 * binders. The tests build objects in the fixture's world, advance it with Step or Tap, and then
 * read component fields, the draws recorded by the null backend or the captured log. Several
 * objects are kept inactive while they are put together, because the component under test does its
 * setup when the object becomes active, so children and settings must be in place by then.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/GradientBackground.h"
#include "ui/RenderImages.h"
#include "ui/ShaderBinders.h"
#include "ui/TapAreas.h"
#include "ui/UIForceRenderRate.h"

namespace kestova {
namespace {

class TapAreasTest : public testing::ToolkitFixture {};

TEST_F(TapAreasTest, AButtonOfChildRectanglesTakesTapsOnlyOnThem) {
    engine::GameObject& root = MakeScreen("Screen").transform().Find("Root")->gameObject();
    // Built inactive so that the tap area reads its children when it is created.
    engine::GameObject& area = Rect(root, "Area", {0, 0}, {1000, 400});
    area.SetActive(false);
    // Left and Right sit 300 units to either side and are 200 wide, so the area's middle at x 0
    // lies outside both, yet inside the 1000-wide parent. A tap there tells child areas apart from
    // the parent's own rectangle.
    Rect(area, "Left", {-300, 0}, {200, 200}).AddComponent<engine::ui::Image>();
    Rect(area, "Right", {300, 0}, {200, 200}).AddComponent<engine::ui::Image>();
    area.AddComponent<UIRaycasts>();
    auto& button = area.AddComponent<engine::ui::Button>();
    int clicks = 0;
    button.onClick().AddListener([&clicks] { ++clicks; });
    area.SetActive(true);
    Step();
    ASSERT_EQ(area.GetComponent<UIRaycasts>()->graphics.size(), 2u);
    const engine::Vec2 left = ScreenOf(area.transform().Find("Left")->gameObject());
    const engine::Vec2 middle = ScreenOf(area);
    Tap(left);
    EXPECT_EQ(clicks, 1);
    Tap(middle);
    // The count is a running total, so a value still at 1 means the second tap added nothing.
    EXPECT_EQ(clicks, 1) << "between the two children is no tap area";

    // Children that are inactive and take no taps give no area at all.
    engine::GameObject& dead = Rect(root, "Dead", {0, 500}, {400, 200});
    dead.SetActive(false);
    engine::GameObject& child = Rect(dead, "Hidden", {0, 0}, {400, 200});
    child.AddComponent<engine::ui::Image>().raycastTarget = false;
    child.SetActive(false);
    dead.AddComponent<UIRaycasts>();
    int deadClicks = 0;
    dead.AddComponent<engine::ui::Button>().onClick().AddListener([&deadClicks] { ++deadClicks; });
    dead.SetActive(true);
    Step();
    Tap(ScreenOf(dead));
    EXPECT_EQ(deadClicks, 0);
}

TEST_F(TapAreasTest, AGradientBackgroundPaintsItsOwnLayerBehindTheCamera) {
    engine::GameObject& go = hw.Create("Main Camera");
    go.SetTag("MainCamera");
    auto& camera = go.AddComponent<engine::Camera>();
    go.SetActive(false);
    auto& gradient = go.AddComponent<GradientBackground>();
    // Layers run from 0 to 31, one bit each in a 32-bit culling mask. 40 is out of range on
    // purpose and must come back as 31.
    gradient.gradientLayer = 40;
    gradient.topColor = {1, 0, 0, 1};
    go.SetActive(true);
    // No Step has run yet: activation alone must have clamped the layer, changed this camera and
    // created the two helper objects.
    EXPECT_EQ(gradient.gradientLayer, 31);
    EXPECT_FALSE(camera.Draws(31));
    // The gradient is drawn first, so the main camera may clear depth only; clearing colour as
    // well would wipe the gradient out.
    EXPECT_EQ(camera.clearFlags, engine::CameraClearFlags::DepthOnly);
    engine::GameObject* cam = world().FindByName("Gradient Cam");
    engine::GameObject* plane = world().FindByName("Gradient Plane");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(cam->GetComponent<engine::Camera>()->cullingMask, 1u << 31);
    // Cameras draw in rising depth, so the lower value puts the gradient behind the main picture.
    EXPECT_LT(cam->GetComponent<engine::Camera>()->depth, camera.depth);
    EXPECT_EQ(plane->layer(), 31);
    ASSERT_TRUE(gradient.MeshFilter);
    EXPECT_EQ(gradient.MeshFilter->mesh.colors[0], (engine::Color{1, 0, 0, 1}));
    gradient.bottomColor = {0, 1, 0, 1};
    // The colours live in the mesh's vertices, so a changed field is carried over by this call.
    // Vertex 0 holds the top colour and vertex 3 the bottom one.
    gradient.UpdateColor();
    EXPECT_EQ(gradient.MeshFilter->mesh.colors[3], (engine::Color{0, 1, 0, 1}));
    Step();
    // The plane is a quad, hence two triangles. Matching the camera id as well keeps draws of
    // other cameras out of the count.
    int drawn = 0;
    for (const auto& d : render->drawnLastFrame())
        if (d.cameraId == cam->GetComponent<engine::Camera>()->instanceId() && d.triangles == 2) ++drawn;
    EXPECT_EQ(drawn, 1) << "the gradient camera draws the plane";

    engine::ScopedLogCapture log;
    // This object has no camera and is active from the start, so the message is expected as soon
    // as the component is added, without a Step.
    hw.Create("Lonely").AddComponent<GradientBackground>();
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().front().text, "Must attach GradientBackground script to the camera");
}

TEST_F(TapAreasTest, ACameraWithItsPassDrawsItsPictureFirstAndCopiesItToTheScreen) {
    engine::GameObject& go = hw.Create("Effect Camera");
    go.transform().SetPosition({0, 0, -10});
    go.AddComponent<engine::Camera>();
    auto& pass = go.AddComponent<CamRendImage>();
    pass.m_mat = engine::Material::CreateGray();
    auto& sprite = hw.Create("Sprite").AddComponent<engine::SpriteRenderer>();
    sprite.sprite.asset =
        engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(20, 20, {255, 0, 0, 255})));
    auto& backend = static_cast<engine::NullBackend&>(render->backend());
    // Target 0 is the screen; other values are offscreen textures. The result points into the
    // backend's own record, so use it before the next Step draws a new frame.
    auto screenDraws = [&backend] {
        std::vector<const engine::NullBackend::Recorded*> out;
        for (const auto& d : backend.drawn())
            if (d.target == 0) out.push_back(&d);
        return out;
    };
    Step();
    const auto drawn = screenDraws();
    ASSERT_EQ(drawn.size(), 1u) << "only the copy reaches the screen";
    // The first recorded draw must go to an offscreen target. The screen draw then has to use that
    // same id as its texture, which proves the order and the link between the two.
    ASSERT_NE(backend.drawn().front().target, 0u);
    EXPECT_EQ(drawn[0]->texture, backend.drawn().front().target) << "the copy shows the camera's picture";
    // The largest x and y among the vertices give the copy's right and bottom edges in pixels,
    // which must reach 540 and 960 to fill the screen.
    float right = 0, bottom = 0;
    for (const auto& v : drawn[0]->vertices) right = std::max(right, v.x), bottom = std::max(bottom, v.y);
    EXPECT_EQ(right, float(kScreen.width));
    EXPECT_EQ(bottom, float(kScreen.height));
    // Disabled, the camera draws straight to the screen again.
    pass.SetEnabled(false);
    Step();
    ASSERT_EQ(screenDraws().size(), 1u);
    // One draw in total, and that one on the screen, means no offscreen picture is made any more.
    EXPECT_EQ(backend.drawn().size(), 1u);
}

TEST_F(TapAreasTest, TheFrameRateReadOutWaitsForAFullHistory) {
    engine::GameObject& go = Rect(MakeScreen("Screen"), "Fps", {0, 0}, {400, 100});
    auto& fps = go.AddComponent<UIForceRenderRate>();
    fps.SetText("waiting");
    int frames = 0;
    // The cap of 200 frames ends the loop if the text never changes, so the range check below
    // fails instead of the test hanging.
    while (fps.text() == "waiting" && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 51);
    EXPECT_LE(frames, 53);
    // Each Step lasts 1/60 s, which gives 60.0 frames per second and 1000 / 60 = 16.7 ms. The
    // search accepts other text around these two lines.
    EXPECT_NE(fps.text().find("Render FPS: 60.0 (16.7ms)\nGame FPS: 60.0 (16.7ms)"), std::string::npos)
        << fps.text();
}

TEST_F(TapAreasTest, ShaderBindersGiveTheirRenderersTheNamedShader) {
    engine::GameObject& sprite = hw.Create("Sprite");
    sprite.SetActive(false);
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.sharedMaterial.asset = std::make_shared<engine::Material>("Shared", "Sprites/Default");
    // Holding the original material allows two checks: the renderer got a different object, and
    // the original kept its shader for others that share it.
    const auto before = renderer.sharedMaterial.asset;
    sprite.AddComponent<SpriteRendererShader>();
    sprite.SetActive(true);
    EXPECT_EQ(renderer.sharedMaterial->shaderName, "Custom/GradualColor");
    EXPECT_NE(renderer.sharedMaterial.asset, before) << "its own instance";
    EXPECT_EQ(before->shaderName, "Sprites/Default");

    engine::GameObject& fx = hw.Create("Fx");
    auto& particles = fx.AddComponent<engine::ParticleSystem>();
    // The burst supplies particles to draw, so that the queue collected below has an entry whose
    // blend mode can be read.
    particles.bursts = {{0, 5}};
    fx.AddComponent<UIParticleSystemShader>();
    Step();
    Step();
    ASSERT_TRUE(particles.sharedMaterial);
    EXPECT_EQ(particles.sharedMaterial->shaderName, "Mobile/Particles/Additive");
    engine::RenderQueue queue;
    // Collecting straight into a local queue shows that the bound shader name also decides how the
    // particles blend.
    particles.Collect(queue);
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(queue.front().blend, engine::BlendMode::Additive);
}

}  // namespace
}  // namespace kestova
