/*
 * Checks three paths into the interface's components: template fields read from JSON, typed text
 * that moves an input field's caret, and wheel input that scrolls a view. Each test builds its own
 * UiTestScene and runs frames with Step or RunSeconds, because layout, tints, caret and scrolling
 * are read after a frame has applied them. Input enters at two levels: the caret test calls the
 * event system directly, while the wheel test queues raw input for the next frame.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// The fields are checked on the live components rather than on the parsed tree, so the test covers
// both reading the JSON and applying it.
TEST(CaretWheelAndFieldsTest, TemplatesSetScalerPaddingTintsInteractableAndBorders) {
    UiTestScene t;
    auto tree = Template::Parse(R"({
        "name": "Screen", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
            {"type": "CanvasScaler", "fields": {"settings": {"referenceResolution": [1080, 1920],
                                                             "matchWidthOrHeight": 1, "screenMatchMode": 0}}}],
        "children": [
          {"name": "Row", "rect": {"sizeDelta": [400, 100]},
           "components": [{"type": "HorizontalLayoutGroup", "fields": {"padding": [10, 20, 5, 7], "spacing": 4}}]},
          {"name": "Panel", "rect": {"sizeDelta": [300, 300]},
           "components": [{"type": "Image", "fields": {"type": 1, "border": [12, 8, 12, 16]}},
                          {"type": "Button", "fields": {"interactable": false,
                              "colors": {"normalColor": [1, 0.9, 0.8, 1], "disabledColor": [0.5, 0.5, 0.5, 0.5]}}}]}]})",
                                "screen.prefab");
    ASSERT_TRUE(tree.has_value());
    GameObject& root = Instantiate(t.scene.world(), *tree);
    t.scene.Step();
    auto* scaler = root.GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution(), (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(scaler->settings.matchWidthOrHeight, 1);
    // A match of 1 takes the height: 600 / 1920 = 0.3125. The width would have given 800 / 1080,
    // about 0.74.
    EXPECT_FLOAT_EQ(root.GetComponent<Canvas>()->scaleFactor(), 600.f / 1920) << "the height decides";
    auto* row = root.transform().Find("Row")->gameObject().GetComponent<HorizontalLayoutGroup>();
    // The four numbers are read in the order left, right, top, bottom; all differ, so a swapped
    // pair would show.
    EXPECT_EQ(row->padding.left, 10);
    EXPECT_EQ(row->padding.right, 20);
    EXPECT_EQ(row->padding.top, 5);
    EXPECT_EQ(row->padding.bottom, 7);
    GameObject& panel = root.transform().Find("Panel")->gameObject();
    EXPECT_EQ(panel.GetComponent<Image>()->border, (Rect{12, 8, 12, 16}));
    auto* button = panel.GetComponent<Button>();
    // Set through the template, this also decides the tint checked below: the button passes its
    // disabled colour to the image, not the normal one.
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->colors.normal, (Color{1, 0.9f, 0.8f, 1}));
    EXPECT_EQ(button->colors.pressed, ColorBlock{}.pressed) << "colours left out keep their defaults";
    EXPECT_EQ(panel.GetComponent<Image>()->tint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));

    // Written back, the fields survive.
    nlohmann::json again = Template::FromObject(root).ToJson();
    // Children and components must keep their order when written back, since "Panel" is looked up
    // as child 1 and its Image as component 0.
    EXPECT_EQ(again["children"][1]["components"][0]["fields"]["border"], nlohmann::json::array({12.f, 8.f, 12.f, 16.f}));

    // A broken block is refused rather than half read.
    auto broken = Template::Parse(R"({"name": "B", "components": [{"type": "HorizontalLayoutGroup",
                                     "fields": {"padding": [1, 2]}}]})", "broken.prefab");
    // Either outcome is accepted: the parser may refuse the template, or the component is made
    // with its padding still at 0 and not at the 1 that a half-read block would leave.
    if (broken) {
        engine::ScopedLogCapture log;
        GameObject& b = Instantiate(t.scene.world(), *broken);
        EXPECT_EQ(b.GetComponent<HorizontalLayoutGroup>()->padding.left, 0);
    }
}

TEST(CaretWheelAndFieldsTest, TheCaretStandsAtTheEditPointAndBlinksWhileFocused) {
    UiTestScene t;
    Canvas& canvas = t.AddCanvas("Canvas", 0);
    GameObject& fieldObject = t.AddImage(canvas.gameObject(), "Field", {0, 0}, {400, 60}).gameObject();
    GameObject& textObject = t.AddRect(fieldObject, "Text", {0, 0}, {380, 50});
    auto& text = textObject.AddComponent<Text>();
    text.fontSize = 30;
    auto& field = fieldObject.AddComponent<InputField>();
    field.textComponent = Handle<Text>(text);
    t.scene.Step();
    // The caret is not made until the field is first focused.
    EXPECT_EQ(field.caret(), nullptr);

    t.Tap({400, 300});
    ASSERT_TRUE(field.isFocused());
    ASSERT_NE(field.caret(), nullptr);
    EXPECT_TRUE(field.caret()->enabled());
    // Asks the field for its caret at every call, so no pointer to it is kept between frames.
    auto caretX = [&] { return field.caret()->gameObject().GetComponent<RectTransform>()->data().anchoredPosition.x; };
    const float empty = caretX();
    t.events->TextInput("abc");
    // The typed text is in the field already, but the caret's place is read only after a frame.
    t.scene.Step();
    const float three = caretX();
    EXPECT_GT(three, empty + 20) << "moves on as text is typed";
    t.events->Key(UiKey::Left);
    t.scene.Step();
    // One step back puts it between "b" and "c": left of the end, yet right of where the empty
    // field had it.
    EXPECT_LT(caretX(), three);
    EXPECT_GT(caretX(), empty);

    t.scene.RunSeconds(0.5);
    EXPECT_FALSE(field.caret()->enabled()) << "blinks off after half a second";
    // Another half second brings it back, so a full blink lasts one second.
    t.scene.RunSeconds(0.5);
    EXPECT_TRUE(field.caret()->enabled());
    field.DeactivateInputField();
    t.scene.Step();
    // The caret is only switched off on leaving the field; the object still exists, as the call
    // through it shows.
    EXPECT_FALSE(field.caret()->enabled());
}

TEST(CaretWheelAndFieldsTest, AWheelNotchScrollsTheViewUnderThePointerWithinItsEdges) {
    UiTestScene t;
    Canvas& canvas = t.AddCanvas("Canvas", 0);
    GameObject& view = t.AddImage(canvas.gameObject(), "View", {0, 0}, {300, 200}).gameObject();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    GameObject& content = t.AddRect(view, "Content", {0, 0}, {300, 1000}, {0.5f, 1}, {0.5f, 1});
    auto* rect = content.GetComponent<RectTransform>();
    // A copy: the rectangle does not change until SetData hands it back.
    RectData d = rect->data();
    // With the pivot on the top edge, anchoredPosition.y is the distance scrolled: 0 at the top
    // and 1000 - 200 = 800 at the bottom.
    d.pivot = {0.5f, 1};
    d.anchoredPosition = {0, 0};
    rect->SetData(d);
    scroll.content = Handle<RectTransform>(*rect);
    t.scene.Step();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f) << "starts at the top";

    // The move is queued ahead of the scroll so that the pointer is already at the spot when the
    // notches arrive.
    auto wheel = [&](Vec2 at, float notches) {
        t.input->Enqueue({RawInput::Kind::PointerMove, 0, at});
        t.input->Enqueue({RawInput::Kind::Scroll, 0, at, notches});
        t.scene.Step();
    };
    wheel({400, 300}, -1);
    EXPECT_NEAR(rect->anchoredPosition().y, 40, 1e-3f) << "a notch towards the user shows what is below";
    // The view covers 250 to 550 across and 200 to 400 down, so (20, 20) misses it.
    wheel({20, 20}, -1);
    EXPECT_NEAR(rect->anchoredPosition().y, 40, 1e-3f) << "outside the view nothing moves";
    // Three notches back are 120 units from a position of 40; the -80 that would result is held at
    // 0.
    wheel({400, 300}, 3);
    EXPECT_NEAR(rect->anchoredPosition().y, 0, 1e-3f) << "never past the top";
    // Thirty notches of 40 units ask for 1200, well past the 800 there is, so the end must be held
    // too.
    for (int i = 0; i < 30; ++i) wheel({400, 300}, -1);
    EXPECT_NEAR(rect->anchoredPosition().y, 800, 1e-3f) << "never past the bottom";
}

}  // namespace
}  // namespace engine::ui
