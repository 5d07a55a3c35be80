/*
 * Checks canvases that are drawn through a camera: their place in the camera's drawing order,
 * their position in the world and the way taps find their widgets. CameraScene adds one
 * orthographic camera to the shared UiTestScene, and AddCameraCanvas ties a canvas to it with a
 * scaler that follows the screen width. The tests build their objects, run a frame with Step, then
 * read the result or tap the screen; a later change to an object is checked after a further Step.
 * Screen points are pixels with y downwards, while widget positions are canvas units with y
 * upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// The camera lives in an object of t's scene, and the raw pointer here is not cleared when that
// object is destroyed. DrawnIds reads through it, so it must not be called after that. The
// canvases hold a Handle instead.
struct CameraScene {
    UiTestScene t;
    Camera* camera = nullptr;

    explicit CameraScene(std::unique_ptr<RenderBackend> backend = nullptr)
        : t({800, 600}, std::move(backend)) {
        GameObject& go = t.scene.Create("UI Camera");
        go.transform().SetPosition({3, -2, -10});
        camera = &go.AddComponent<Camera>();
        // Half the height of the view in world units: 10 units over 600 pixels, so 60 pixels to a
        // unit.
        camera->orthographicSize = 5;
        // Layer 5 alone is drawn, so a renderer on another layer does not show up in DrawnIds.
        camera->cullingMask = 1u << 5;
        camera->clearFlags = CameraClearFlags::Nothing;
    }

    // A match of 0 lets the width alone set the scale: 800 / 1920, about 0.4167 pixels to a canvas
    // unit. The tests repeat that 1920 when they work out pixel positions, so the two must change
    // together.
    Canvas& AddCameraCanvas(const std::string& name, int order) {
        Canvas& canvas = t.AddCanvas(name, order);
        canvas.renderMode = RenderMode::ScreenSpaceCamera;
        canvas.worldCamera = Handle<Camera>(camera);
        auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
        scaler.settings.referenceResolution = {1920, 1080};
        scaler.settings.matchWidthOrHeight = 0;
        return canvas;
    }

    // Positions of the drawn items of the camera, in drawing order.
    std::vector<int> DrawnIds() const {
        // A graphic drawn as several items gives its id once for each, which the glow test relies
        // on.
        std::vector<int> ids;
        for (const auto& d : t.render->drawnLastFrame())
            if (d.cameraId == camera->instanceId()) ids.push_back(d.rendererId);
        return ids;
    }
};

std::shared_ptr<Sprite> Dot() {
    return Sprite::Create(std::make_shared<Texture>(engine::Image(4, 4, {255, 255, 255, 255}), "dot"));
}

// Orders 300, 310 and 350 put a plain renderer between two interface images, so both kinds have to
// be sorted in one sequence.
TEST(CameraCanvasTest, AParticleAboveAScreenDrawsBetweenTheScreenAndItsPopup) {
    CameraScene s;
    Canvas& screen = s.AddCameraCanvas("Screen", 300);
    Image& screenImage = s.t.AddImage(screen.gameObject(), "Back", {0, 0}, {400, 400});
    Canvas& popup = s.AddCameraCanvas("Popup", 350);
    Image& popupImage = s.t.AddImage(popup.gameObject(), "Panel", {0, 0}, {200, 200});
    // A renderer under the screen, as a particle effect is, at the screen's order + 10.
    GameObject& fx = s.t.scene.Create("fx", screen.gameObject());
    // The bit set in the camera's culling mask; without it the effect would be left out just as
    // "hidden" is.
    fx.SetLayer(5);
    auto& renderer = fx.AddComponent<SpriteRenderer>();
    renderer.sprite.asset = Dot();
    renderer.sortingOrder = 310;
    // One the camera does not draw: wrong layer.
    GameObject& hidden = s.t.scene.Create("hidden");
    hidden.AddComponent<SpriteRenderer>().sprite.asset = Dot();
    s.t.scene.Step();

    std::vector<int> ids = s.DrawnIds();
    std::vector<int> expected{screenImage.instanceId(), renderer.instanceId(), popupImage.instanceId()};
    // Comparing the whole list also proves that the object on the wrong layer is absent.
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(s.t.ui->BuildDrawList().empty()) << "camera canvases do not draw again as overlays";

    // Raised above the popup, the particle draws last.
    renderer.sortingOrder = 32767;
    s.t.scene.Step();
    expected = {screenImage.instanceId(), popupImage.instanceId(), renderer.instanceId()};
    EXPECT_EQ(s.DrawnIds(), expected);
}

// The camera's items are made again each frame in the slots of the last: a glow drawn behind its graphic one
// frame must leave nothing of itself in what takes its slot the next.
TEST(CameraCanvasTest, AGlowDrawsBehindItsGraphicAndLeavesNoTraceOnceGone) {
    CameraScene s;
    Canvas& canvas = s.AddCameraCanvas("Screen", 300);
    Image& glowing = s.t.AddImage(canvas.gameObject(), "Glowing", {0, 0}, {200, 200});
    Image& after = s.t.AddImage(canvas.gameObject(), "After", {100, 0}, {50, 50});
    auto glow = std::make_shared<Material>("glow", "Olm/ImageSurfaceGlow");
    glow->SetFloat("_GlowEnabled", 1);
    glowing.SetMaterial(glow);
    // The cast is unchecked: it holds only while a CameraScene made without a backend runs on a
    // NullBackend.
    auto& backend = static_cast<NullBackend&>(s.t.render->backend());
    // Reads the backend anew at each call, so the answer belongs to the latest Step.
    auto blends = [&] {
        std::vector<BlendMode> out;
        for (const auto& batch : backend.drawn()) out.push_back(batch.blend);
        return out;
    };
    s.t.scene.Step();
    // Two images give three items, as the glow is an item of its own that carries its graphic's id
    // and comes just before it.
    EXPECT_EQ(s.DrawnIds(),
              (std::vector<int>{glowing.instanceId(), glowing.instanceId(), after.instanceId()}));
    // The glow adds its light, so its blend tells it from the graphic, which the equal ids cannot
    // do.
    EXPECT_EQ(blends(), (std::vector<BlendMode>{BlendMode::Additive, BlendMode::Alpha, BlendMode::Alpha}));

    // With the material gone there is one item fewer: "Glowing" now falls in the slot the glow
    // had, and "After" in the slot "Glowing" had. A blend left over would show as Additive in the
    // first.
    glowing.SetMaterial(nullptr);
    s.t.scene.Step();
    EXPECT_EQ(s.DrawnIds(), (std::vector<int>{glowing.instanceId(), after.instanceId()}));
    EXPECT_EQ(blends(), (std::vector<BlendMode>{BlendMode::Alpha, BlendMode::Alpha}));
    // Stops the test here if a batch is missing, since the lines below index both.
    ASSERT_EQ(backend.drawn().size(), 2u);
    // Each keeps its own corners, not the larger glow's that drew in its slot before.
    EXPECT_EQ(backend.drawn()[0].vertices.size(), 4u);
    // The left edges are at -100 and 75 canvas units and the right edges at 100 and 125, so the x
    // differs whichever corner comes first.
    EXPECT_NE(backend.drawn()[0].vertices[0].x, backend.drawn()[1].vertices[0].x);
}

TEST(CameraCanvasTest, AWidgetLiesInTheCameraViewWhereItShowsOnTheScreen) {
    CameraScene s;
    Canvas& canvas = s.AddCameraCanvas("Screen", 300);
    Image& image = s.t.AddImage(canvas.gameObject(), "Widget", {240, 120}, {96, 48});
    auto& button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick().AddListener([&] { ++clicks; });
    s.t.scene.Step();

    const float scale = 800.f / 1920.f;
    // Canvas units from the centre become pixels from the top left: 400 + 100 = 500 across and 300
    // - 50 = 250 down. The minus turns y over.
    const Vec2 spot{400 + 240 * scale, 300 - 120 * scale};
    // The expected place comes from the camera itself, so the check holds wherever the camera
    // stands. Here the spot is 100 pixels, or 1.67 units, right of the camera's x of 3.
    const Vec3 world = s.camera->ScreenToWorldPoint({spot.x, spot.y, 0});
    EXPECT_NEAR(image.transform().position().x, world.x, 1e-4f);
    EXPECT_NEAR(image.transform().position().y, world.y, 1e-4f);
    const Vec3 back = s.camera->WorldToScreenPoint(image.transform().position());
    EXPECT_NEAR(back.x, spot.x, 1e-3f);
    EXPECT_NEAR(back.y, spot.y, 1e-3f);
    // The interface's own conversion must agree with the camera's, or taps would miss what is
    // drawn.
    EXPECT_NEAR(s.t.ui->WorldToScreen(canvas, image.transform().position()).x, spot.x, 1e-3f);

    // Pointers reach it through the camera, and it follows the camera when the camera moves.
    s.t.Tap(spot);
    EXPECT_EQ(clicks, 1);
    s.camera->transform().SetPosition({-40, 12, -10});
    // The canvas is placed before the camera again during the frame, so the same screen spot must
    // find the button after it.
    s.t.scene.Step();
    s.t.Tap(spot);
    EXPECT_EQ(clicks, 2);
    s.t.Tap({spot.x + 30, spot.y});
    EXPECT_EQ(clicks, 2) << "outside the widget's 20-pixel half width";

    Vec2 local;
    // Ten pixels to the right are 10 / 0.4167 = 24 canvas units in the widget's own coordinates.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(image.rectTransform(), {spot.x + 10, spot.y}, local));
    EXPECT_NEAR(local.x, 10 / scale, 1e-2f);
}

// A canvas inside a screen's object is placed again each frame, whatever moved: its parent, the camera, or
// the canvas itself turned by hand. A widget stays on its screen spot through each.
TEST(CameraCanvasTest, ACanvasInsideAMovingObjectKeepsItsWidgetsOnTheirScreenSpot) {
    CameraScene s;
    GameObject& holder = s.t.scene.Create("Screen");
    Canvas& canvas = s.AddCameraCanvas("Canvas", 300);
    canvas.transform().SetParent(&holder.transform());
    Image& image = s.t.AddImage(canvas.gameObject(), "Widget", {240, 120}, {96, 48});
    const float scale = 800.f / 1920.f;
    const Vec2 spot{400 + 240 * scale, 300 - 120 * scale};
    auto expectOnSpot = [&](const char* after) {
        // The frame has to run before the reading, because that is when the canvas is placed again
        // after the change just made.
        s.t.scene.Step();
        const Vec3 shown = s.camera->WorldToScreenPoint(image.transform().position());
        EXPECT_NEAR(shown.x, spot.x, 1e-2f) << after;
        EXPECT_NEAR(shown.y, spot.y, 1e-2f) << after;
    };
    expectOnSpot("the first frame");
    expectOnSpot("a frame where nothing moved");
    holder.transform().SetPosition({7, 5, 0});
    expectOnSpot("its parent moved");
    holder.transform().SetLocalScale({2, 0.5f, 1});
    expectOnSpot("its parent scaled");
    s.camera->transform().SetPosition({-40, 12, -10});
    expectOnSpot("the camera moved");
    // The earlier changes stay in force, so the canvas turns inside a parent scaled unevenly by 2
    // and 0.5, and the placement has to undo both.
    canvas.transform().SetLocalEulerAngles({0, 0, 30});
    expectOnSpot("the canvas turned");
    canvas.transform().SetLocalScale({3, 3, 3});
    expectOnSpot("the canvas scaled");
}

// Headless play: nothing is kept of a frame, yet the interface has its screen size and takes taps on
// both kinds of canvas.
TEST(CameraCanvasTest, ABackEndThatKeepsNothingGetsNoDrawItemsWhileWidgetsStillTakeTaps) {
    auto backend = std::make_unique<NullBackend>(PixelSize{800, 600}, false);
    // Taken before the move below hands ownership to the scene; afterwards this is the only way
    // left in the test to reach the backend by its own type.
    NullBackend* null = backend.get();
    CameraScene s(std::move(backend));
    Canvas& canvas = s.AddCameraCanvas("Screen", 300);
    auto& inCamera =
        s.t.AddImage(canvas.gameObject(), "Widget", {240, 120}, {96, 48}).gameObject().AddComponent<Button>();
    Canvas& overlay = s.t.AddCanvas("Overlay", 10);
    auto& onTop =
        s.t.AddImage(overlay.gameObject(), "Top", {-200, 0}, {100, 100}).gameObject().AddComponent<Button>();
    int cameraClicks = 0, overlayClicks = 0;
    inCamera.onClick().AddListener([&] { ++cameraClicks; });
    onTop.onClick().AddListener([&] { ++overlayClicks; });
    s.t.scene.Step();

    EXPECT_TRUE(s.t.render->drawnLastFrame().empty());
    EXPECT_TRUE(null->drawn().empty());
    // The frame is still presented once, though no items were made for it.
    EXPECT_EQ(null->presentCount(), 1);
    EXPECT_EQ(s.t.ui->screenSize().x, 800);
    EXPECT_EQ(s.t.ui->screenSize().y, 600);
    const float scale = 800.f / 1920.f;
    s.t.Tap({400 + 240 * scale, 300 - 120 * scale});
    EXPECT_EQ(cameraClicks, 1);
    // The overlay has no scaler, so its units are pixels: 400 - 200 = 200 across.
    s.t.Tap({200, 300});
    EXPECT_EQ(overlayClicks, 1);
}

TEST(CameraCanvasTest, OverlaysTakePointersFirstAndACanvasWithoutItsCameraDrawsAsAnOverlay) {
    CameraScene s;
    // Its order of 500 is far above the overlay's 10, so a hit test that compared orders alone
    // would choose the wrong button.
    Canvas& camCanvas = s.AddCameraCanvas("Screen", 500);
    auto& under =
        s.t.AddImage(camCanvas.gameObject(), "Under", {0, 0}, {400, 400}).gameObject().AddComponent<Button>();
    Canvas& overlay = s.t.AddCanvas("Overlay", 10);
    auto& over =
        s.t.AddImage(overlay.gameObject(), "Over", {0, 0}, {100, 100}).gameObject().AddComponent<Button>();
    int underClicks = 0, overClicks = 0;
    under.onClick().AddListener([&] { ++underClicks; });
    over.onClick().AddListener([&] { ++overClicks; });
    s.t.scene.Step();
    s.t.Tap({400, 300});
    EXPECT_EQ(overClicks, 1) << "an overlay draws over every camera, so it is hit first";
    EXPECT_EQ(underClicks, 0);

    std::vector<Canvas*> order = s.t.ui->SortedRootCanvases();
    ASSERT_EQ(order.size(), 2u);
    // The camera canvas comes first in the list in spite of its higher order.
    EXPECT_EQ(order.front(), &camCanvas);

    // The camera goes: the canvas falls back to an overlay and still draws and takes taps.
    s.t.scene.world().Destroy(s.camera->gameObject());
    // After this frame the canvas's handle no longer yields a camera, which is what drawingCamera
    // reports below.
    s.t.scene.Step();
    EXPECT_EQ(camCanvas.drawingCamera(), nullptr);
    auto items = s.t.ui->BuildDrawList();
    EXPECT_TRUE(
        std::any_of(items.begin(), items.end(), [&](const UiDrawItem& i) { return i.canvas == &camCanvas; }));
    // 70 pixels below the centre is outside "Over", which reaches 50, and inside "Under", which
    // reaches 400 * 0.4167 / 2 = 83. The tap therefore does not depend on which canvas is now on
    // top.
    s.t.Tap({400, 370});
    EXPECT_EQ(underClicks, 1);
}

}  // namespace
}  // namespace engine::ui
