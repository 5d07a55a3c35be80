/*
 * Draws a popup offscreen at two screen sizes, compares each picture with a stored image, then
 * taps both buttons. BuildPopup fills the scene and hands the Collect button and its click counter
 * back through Popup. The screen is read after a single step and before the taps, so the picture
 * shows the untouched popup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/SdlBackend.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/ImageCompare.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// A 30 x 30 panel sprite: light inside, a 6-pixel dark frame, for nine-slicing.
std::shared_ptr<Sprite> PanelSprite() {
    engine::Image pixels(30, 30, {245, 235, 215, 255});
    // The dark frame covers columns and rows 0 to 5 and 24 to 29, leaving an 18 x 18 light middle.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 6 || y < 6 || x >= 24 || y >= 24) pixels.SetPixel(x, y, {120, 70, 40, 255});
    return Sprite::Create(std::make_shared<Texture>(pixels, "panel"));
}

// The click listener keeps a reference to this object, so it must stay in place for as long as
// taps can arrive. The button itself belongs to the scene.
struct Popup {
    Button* collect = nullptr;
    int collected = 0;
};

// Backdrop, panel, title, two buttons and a bar filled to 60 %, laid out for 1920 x 1080.
void BuildPopup(UiTestScene& t, Popup& popup) {
    Canvas& canvas = t.AddCanvas("Popup Canvas", 100);
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.settings.referenceResolution = {1920, 1080};
    // Zero makes the scale follow the width alone: 960 / 1920 = 0.5, and 640 / 1920 is a third.
    // The tap positions in the test rely on this.
    scaler.settings.matchWidthOrHeight = 0;
    GameObject& root = canvas.gameObject();

    // Stretched anchors rather than a fixed size: on 640 x 480 the canvas is 1440 units high, and
    // a 1080 high backdrop would leave strips uncovered.
    GameObject& backdrop = t.AddRect(root, "Backdrop", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    backdrop.AddComponent<Image>().SetColor({0, 0, 0, 0.6f});

    Image& panel = t.AddImage(root, "Panel", {0, 0}, {1000, 640});
    panel.SetSprite(PanelSprite());
    panel.type = ImageType::Sliced;
    panel.border = {12, 12, 12, 12};
    GameObject& p = panel.gameObject();

    GameObject& titleObject = t.AddRect(p, "Title", {0, 210}, {900, 120});
    auto& title = titleObject.AddComponent<Text>();
    title.SetText("Daily <color=#ffd040>Bonus</color>");
    title.fontSize = 80;
    title.fontStyle = kFontBold;
    title.alignment = TextAnchor::MiddleCenter;
    title.SetColor({0.35f, 0.2f, 0.1f, 1});
    auto& outline = titleObject.AddComponent<Outline>();
    outline.effectColor = {1, 1, 1, 1};
    outline.effectDistance = {3, 3};

    Image& barBack = t.AddImage(p, "Bar", {0, 30}, {800, 60}, {0.3f, 0.25f, 0.2f, 1});
    Image& fill = t.AddImage(barBack.gameObject(), "Fill", {0, 0}, {780, 44}, {1, 0.6f, 0.1f, 1});
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    // Of the fill's 780 units, 468 are shown.
    fill.SetFillAmount(0.6f);

    auto addButton = [&](const std::string& name, float x, Color color, const std::string& label) -> Button& {
        Image& image = t.AddImage(p, name, {x, -200}, {360, 130}, color);
        auto& button = image.gameObject().AddComponent<Button>();
        GameObject& textObject = t.AddRect(image.gameObject(), "Label", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        auto& text = textObject.AddComponent<Text>();
        text.SetText(label);
        text.fontSize = 56;
        text.alignment = TextAnchor::MiddleCenter;
        // The label covers the whole button, so it must not take the taps meant for the button's
        // image beneath it.
        text.raycastTarget = false;
        textObject.AddComponent<Shadow>().effectDistance = {3, -3};
        return button;
    };
    popup.collect = &addButton("Collect", -220, {0.25f, 0.7f, 0.3f, 1}, "Collect");
    popup.collect->onClick().AddListener([&popup] { ++popup.collected; });
    // Close gets no listener. It is there for the picture and for the tap that must leave the
    // counter alone.
    addButton("Close", 220, {0.8f, 0.3f, 0.25f, 1}, "Close");
}

class PopupGoldenTest : public ::testing::TestWithParam<PixelSize> {};

TEST_P(PopupGoldenTest, LooksLikeItsGoldenImageAndItsButtonsWork) {
    PixelSize size = GetParam();
    SdlBackendOptions options;
    options.size = size;
    options.offscreen = true;
    auto backend = SdlBackend::Create(options);
    ASSERT_NE(backend, nullptr);
    UiTestScene t(size, std::move(backend));
    t.render->screenClearColor = {0.3f, 0.55f, 0.85f, 1};  // the game behind, darkened by the backdrop
    Popup popup;
    BuildPopup(t, popup);
    t.scene.Step();
    engine::Image shot = t.render->ReadScreen();
    ASSERT_EQ(shot.width(), size.width);

    // The two sizes differ in shape as well as scale, so each has a golden image of its own.
    const std::string name = "popup_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/engine/ui/golden/" + name));

    // The Collect button sits 220 reference units left of and 200 below the screen centre.
    float scale = size.width / 1920.f;
    // Screen y grows downwards while canvas y grows upwards, so the button's -200 becomes +200
    // here. At 960 x 540 the tap lands on (370, 370).
    t.Tap({size.width / 2.f - 220 * scale, size.height / 2.f + 200 * scale});
    EXPECT_EQ(popup.collected, 1);
    // This tap hits Close, and the count stays at 1.
    t.Tap({size.width / 2.f + 220 * scale, size.height / 2.f + 200 * scale});
    EXPECT_EQ(popup.collected, 1);
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, PopupGoldenTest,
                         ::testing::Values(PixelSize{960, 540}, PixelSize{640, 480}), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is written as 960x540.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace engine::ui
