#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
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

}  // namespace
}  // namespace engine::ui
