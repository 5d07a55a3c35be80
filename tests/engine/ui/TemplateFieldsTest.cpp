/*
 * Builds a popup from template text, checks that rects, enum fields and component references
 * arrive on the live objects, captures the tree back to JSON and finally taps its button. The
 * later steps use the same instance, so the tap also shows that a button made from a template is
 * wired for input.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

TEST(TemplateFieldsTest, InterfaceObjectsComeFromTemplatesWithTheirRectsAndFields) {
    UiTestScene t;
    auto popup = Template::Parse(R"({
        "name": "Popup", "components": [{"type": "Canvas", "fields": {"sortingOrder": 40}},
                                        {"type": "GraphicRaycaster"}],
        "children": [
          {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                   "anchoredPosition": [0, 10], "sizeDelta": [-20, 30]},
           "components": [{"type": "Image", "fields": {"color": [1, 0.5, 0, 1], "type": 2, "fillMethod": 0,
                                                       "fillAmount": 0.25}}]},
          {"name": "Ok", "rect": {"sizeDelta": [200, 80]},
           "components": [{"type": "Image"}, {"type": "Button", "fields": {"targetGraphic": {"path": "Ok", "type": "Image"}}}],
           "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                         "components": [{"type": "Text", "fields": {"text": "OK", "fontSize": 30, "alignment": 4,
                                                                    "raycastTarget": false}}]}]}]})",
                                 "popup.prefab");
    // The parse result is dereferenced next, so a failed parse has to end the test here.
    ASSERT_TRUE(popup.has_value());
    GameObject& root = Instantiate(t.scene.world(), *popup);
    t.scene.Step();

    EXPECT_EQ(root.GetComponent<Canvas>()->sortingOrder, 40);
    GameObject& bar = root.transform().Find("Bar")->gameObject();
    // The anchors span the canvas's 800 units and the size delta takes 20 off, giving 780. The
    // rect is relative to the pivot at bottom centre, so it starts at -390 and 0, and the anchored
    // position of 10 does not appear in it.
    EXPECT_EQ(bar.GetComponent<RectTransform>()->rect(), (Rect{-390, 0, 780, 30}));
    Image* fill = bar.GetComponent<Image>();
    EXPECT_EQ(fill->color(), (Color{1, 0.5f, 0, 1}));
    // Enum fields are stored as plain numbers: 2 reads back as Filled, and the label's alignment 4
    // as MiddleCenter. Reordering those enums would change what stored templates mean.
    EXPECT_EQ(fill->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);

    GameObject& ok = root.transform().Find("Ok")->gameObject();
    // The reference is written as a path from the root plus a component type, and must resolve to
    // the image of this very instance.
    EXPECT_EQ(ok.GetComponent<Button>()->targetGraphic.get(), ok.GetComponent<Image>());
    Text* label = root.transform().Find("Ok/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text(), "OK");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->raycastTarget);

    // Captured again, the tree keeps its rects and fields.
    nlohmann::json again = Template::FromObject(root).ToJson();
    // Children keep their order, so index 0 is Bar and index 1 is Ok.
    EXPECT_EQ(again["children"][0]["rect"]["sizeDelta"], nlohmann::json::array({-20.f, 30.f}));
    EXPECT_EQ(again["children"][1]["children"][0]["components"][0]["fields"]["text"], "OK");

    int clicks = 0;
    ok.GetComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    // The template gives Ok a size but no anchors or position, so the defaults put it at the
    // centre of the 800 x 600 screen.
    t.Tap({400, 300});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::ui
