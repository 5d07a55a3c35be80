#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// A label that recolours its second character and adds a quad after layout, as rich text does.
class MarkedText : public Text {
protected:
    void ModifyTextMesh(TextMesh& mesh) override {
        for (int k = 4; k < 8 && k < static_cast<int>(mesh.vertices.size()); ++k)
            mesh.vertices[k].color = {255, 0, 0, 255};
        UiVertex quad[4];
        mesh.AddQuad(quad);
    }
};

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<NullBackend>(PixelSize{800, 600});
        null = backend.get();
        t = std::make_unique<UiTestScene>(PixelSize{800, 600}, std::move(backend));
        canvas = &t->AddCanvas("Canvas", 0).gameObject();
    }
    Text& AddText(const std::string& s) {
        auto& text = t->AddRect(*canvas, "Label", {0, 0}, {300, 50}).AddComponent<Text>();
        text.SetText(s);
        return text;
    }
    std::unique_ptr<UiTestScene> t;
    NullBackend* null = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(GraphicsTest, TextEffectsSwitchOnAndOff) {
    Text& text = AddText("ab");
    t->scene.Step();
    ASSERT_EQ(text.mesh().vertices.size(), 8u);
    auto& shadow = text.gameObject().AddComponent<Shadow>();
    t->scene.Step();
    EXPECT_EQ(text.mesh().vertices.size(), 16u);
    shadow.SetEnabled(false);
    auto& outline = text.gameObject().AddComponent<Outline>();
    outline.effectColor = {0, 0, 1, 1};
    t->scene.Step();
    EXPECT_EQ(text.mesh().vertices.size(), 40u);
    EXPECT_EQ(text.mesh().vertices[0].color, (Color32{0, 0, 255, 255}));
    outline.SetEnabled(false);
    auto& gradient = text.gameObject().AddComponent<Gradient>();
    gradient.topColor = {1, 0, 0, 1};
    gradient.bottomColor = {1, 0, 0, 1};
    t->scene.Step();
    ASSERT_EQ(text.mesh().vertices.size(), 8u);
    EXPECT_EQ(text.mesh().vertices[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(GraphicsTest, TextMeshHookSeesOneQuadPerCharacterAndMayAddQuads) {
    auto& text = t->AddRect(*canvas, "Label", {0, 0}, {300, 50}).AddComponent<MarkedText>();
    text.SetText("x <b>y</b>");
    t->scene.Step();
    const TextMesh& laid = text.textMesh();
    EXPECT_EQ(laid.characterCount(), 11);
    EXPECT_EQ(laid.quadCount(), 11);
    EXPECT_EQ(text.mesh().vertices.size(), 44u);
    EXPECT_EQ(text.mesh().vertices[5].color, (Color32{255, 0, 0, 255}));
}

TEST_F(GraphicsTest, PreRenderHookRunsAfterMeshesAndBeforeDrawing) {
    Text& text = AddText("hi");
    size_t drawnAtHook = 99;
    size_t verticesAtHook = 0;
    auto sub = t->ui->onPreRender.Subscribe([&] {
        drawnAtHook = null->drawn().size();
        verticesAtHook = text.mesh().vertices.size();
    });
    t->scene.Step();
    EXPECT_EQ(verticesAtHook, 8u);
    EXPECT_EQ(drawnAtHook, 0u);
    EXPECT_EQ(null->drawn().size(), 1u);
}

TEST_F(GraphicsTest, AChangeMadeBeforeDrawingShowsInThatFrame) {
    Text& text = AddText("hi");
    t->scene.Step();
    bool change = true;
    auto sub = t->ui->onPreRender.Subscribe([&] {
        if (!std::exchange(change, false)) return;
        text.SetText("hello");
        t->ui->UpdateAfterPreRender();
    });
    t->scene.Step();
    ASSERT_EQ(null->drawn().size(), 1u);
    EXPECT_EQ(null->drawn()[0].vertices.size(), 20u);
}

TEST_F(GraphicsTest, DrawingOrdersCanvasesAndAppliesGroupsTintsAndClips) {
    Canvas& top = t->AddCanvas("Top", 5);
    t->AddImage(top.gameObject(), "Front", {0, 0}, {10, 10}, {0, 1, 0, 1});
    Image& back = t->AddImage(*canvas, "Back", {0, 0}, {100, 100}, {1, 0, 0, 1});
    canvas->AddComponent<CanvasGroup>().alpha = 0.5f;
    back.SetTint({0.5f, 0.5f, 0.5f, 1});
    t->scene.Step();
    ASSERT_EQ(null->drawn().size(), 2u);
    const auto& first = null->drawn()[0];
    EXPECT_EQ(first.vertices[0].color, (Rgba8{128, 0, 0, 128}));
    // Top-left corner of a 100 x 100 rect at the centre of 800 x 600.
    EXPECT_FLOAT_EQ(first.vertices[0].x, 350);
    EXPECT_FLOAT_EQ(first.vertices[0].y, 250);
    EXPECT_EQ(null->drawn()[1].vertices[0].color, (Rgba8{0, 255, 0, 255}));

    GameObject& window = t->AddRect(*canvas, "Window", {0, 0}, {40, 20});
    window.AddComponent<Mask>().showMaskGraphic = false;
    window.AddComponent<Image>();
    t->AddImage(window, "Inside", {0, 0}, {100, 100});
    t->scene.Step();
    ASSERT_EQ(null->drawn().size(), 3u);  // the mask's own graphic is hidden
    EXPECT_EQ(null->drawn()[1].clip, (PixelRect{380, 290, 40, 20}));
}

TEST_F(GraphicsTest, AMissingDefaultFontIsReportedOnceAndTextsDrawNothing) {
    ScopedLogCapture log;
    t->ui->SetDefaultFontPath("/no/such/font.ttf");
    auto& first = AddText("ok");
    auto& second = AddText("fine");
    t->scene.Step();
    t->scene.Step();
    EXPECT_EQ(log.Count(LogType::Error), 2);  // the file, then what it means for texts
    EXPECT_TRUE(log.Contains(LogType::Error, "/no/such/font.ttf"));
    EXPECT_EQ(first.textMesh().characterCount(), 3);
    for (const UiVertex& v : second.mesh().vertices)
        EXPECT_EQ(v.position, second.mesh().vertices[0].position);
}

// A skeletal player on an interface object plays through the object's image: the image draws the clip's
// frame of the moment stretched over its rect, and the player draws nothing in the world, where canvas units
// would size and place it.
TEST_F(GraphicsTest, AClipPlayerOnAnImageShowsItsFramesInTheImagesRect) {
    t->scene.Create("Main Camera").AddComponent<Camera>();
    auto sprite = [](int w, int h) {
        return Sprite::Create(std::make_shared<Texture>(engine::Image(w, h, {255, 255, 255, 255}), "solid"));
    };
    Image& figure = t->AddImage(*canvas, "figure", {100, 50}, {80, 120});
    figure.SetSprite(sprite(8, 12));
    auto& player = figure.gameObject().AddComponent<SkeletonAnimation>();
    // Frames of other sizes than the rect's, as a sheet's frames may be.
    std::vector<AssetRef<Sprite>> frames;
    for (int k = 0; k < 4; ++k) frames.push_back({"", sprite(16 + k, 24)});
    player.clips = {{"applaud", 1.0f, frames, 1}, {"idle", 0.5f, {}, 0}};
    auto shows = [&](const std::shared_ptr<Sprite>& expected) {
        ASSERT_EQ(null->drawn().size(), 1u) << "the image alone draws the figure";
        const auto& drawn = null->drawn()[0];
        EXPECT_EQ(drawn.texture, t->render->Resolve(expected->texture));
        // The rect's 80 x 120 pixels, 100 right of and 50 above the centre of 800 x 600.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const DrawVertex& v : drawn.vertices) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        EXPECT_FLOAT_EQ(x0, 460);
        EXPECT_FLOAT_EQ(x1, 540);
        EXPECT_FLOAT_EQ(y0, 190);
        EXPECT_FLOAT_EQ(y1, 310);
    };
    t->scene.Step();
    shows(figure.sprite());

    ASSERT_TRUE(player.SetAnimation(0, "applaud", false));
    // Seconds into the clip -> the frame drawn; once played, its last frame stays.
    const std::pair<double, int> moments[] = {{0.1, 0}, {0.35, 1}, {0.6, 2}, {0.9, 3}, {1.5, 3}};
    double at = 0;
    for (const auto& [seconds, frame] : moments) {
        SCOPED_TRACE(seconds);
        t->scene.RunSeconds(seconds - at);
        at = seconds;
        shows(frames[static_cast<size_t>(frame)].asset);
    }
    EXPECT_EQ(figure.LayoutSizesOn(Axis::Horizontal).preferred, 8) << "layout keeps to the image's sprite";
    // A clip without frames shows the image's own picture.
    player.SetAnimation(0, "idle", true);
    t->scene.Step();
    shows(figure.sprite());
}

// The top-left corner of a graphic as drawn, in screen pixels.
Vec2 DrawnCorner(const UiSystem& ui, const Graphic& g) {
    for (const UiDrawItem& item : ui.BuildDrawList()) {
        if (item.graphic != &g) continue;
        Vec2 c{item.vertices[0].x, item.vertices[0].y};
        for (const DrawVertex& v : item.vertices) c = {std::min(c.x, v.x), std::min(c.y, v.y)};
        return c;
    }
    ADD_FAILURE() << "not drawn";
    return {};
}

TEST_F(GraphicsTest, AChangeDeepAboveAGraphicShowsOnTheNextFrame) {
    // canvas > outer (centred) > middle (stretched) > row (a column group) > badge in the top-right corner
    GameObject& outer = t->AddRect(*canvas, "Outer", {0, 0}, {400, 200});
    GameObject& middle = t->AddRect(outer, "Middle", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    GameObject& row = t->AddRect(middle, "Row", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto& column = row.AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    Image& first = t->AddImage(row, "First", {0, 0}, {50, 20});
    GameObject& corner = t->AddRect(middle, "Corner", {0, 0}, {0, 0}, {1, 1}, {1, 1});
    Image& badge = t->AddImage(corner, "Badge", {0, 0}, {10, 10});
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, badge), (Vec2{595, 195}));
    EXPECT_EQ(DrawnCorner(*t->ui, first), (Vec2{200, 200}));

    outer.GetComponent<RectTransform>()->SetSizeDelta({500, 300});
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, badge), (Vec2{645, 145}));
    EXPECT_EQ(DrawnCorner(*t->ui, first), (Vec2{150, 150}));

    // A move made on the transform, as a tween makes it, carries the subtree.
    Vec3 at = middle.transform().localPosition();
    middle.transform().SetLocalPosition({at.x + 7, at.y - 3, at.z});
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, badge), (Vec2{652, 148}));
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, badge), (Vec2{652, 148}));

    // A child added to the group takes its place below the first.
    Image& second = t->AddImage(row, "Second", {0, 0}, {50, 20});
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, second), (Vec2{157, 173}));
    first.gameObject().SetActive(false);
    t->scene.Step();
    EXPECT_EQ(DrawnCorner(*t->ui, second), (Vec2{157, 153}));
}

}  // namespace
}  // namespace engine::ui
