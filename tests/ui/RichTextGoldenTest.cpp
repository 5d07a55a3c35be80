/*
 * Renders one label that mixes a coloured word, an underline and an inline image, and compares the
 * picture with a stored one. It draws through the real SDL backend into an offscreen target, then
 * reads the screen back after a single step. A separate pixel check ties the coin to the place
 * where its icon was laid out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/SdlBackend.h"
#include "tests/support/ImageCompare.h"
#include "tests/ui/RichTextTestSupport.h"
#include "ui/TextEffects.h"

namespace kestova {
namespace {


// A coin: a gold disc with a darker rim.
std::shared_ptr<engine::Sprite> Coin() {
    // Starts fully transparent, so the corners outside the disc let the background through.
    engine::Image pixels(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Pixels run from 0 to 31, so the middle is 15.5. Distances stay squared to avoid a
            // root: pixel (16, 16) gives 0.5, well under 144, and is gold.
            const float dx = x - 15.5f, dy = y - 15.5f, r = dx * dx + dy * dy;
            if (r < 15.5f * 15.5f) pixels.SetPixel(x, y, r < 12.f * 12.f ? engine::Rgba8{250, 200, 40, 255} : engine::Rgba8{170, 110, 20, 255});
        }
    }
    return engine::Sprite::Create(std::make_shared<engine::Texture>(pixels, "coin"));
}

TEST(RichTextGoldenTest, APriceLabelWithAColouredWordAnUnderlineAndAnInlineCoin) {
    const engine::PixelSize size{480, 160};
    engine::SdlBackendOptions options;
    options.size = size;
    options.offscreen = true;
    auto backend = engine::SdlBackend::Create(options);
    ASSERT_NE(backend, nullptr);
    testing::UiTestScene t(size, std::move(backend));
    t.render->screenClearColor = {0.2f, 0.25f, 0.35f, 1};
    engine::ui::Canvas& canvas = t.AddCanvas("Canvas", 0);
    engine::GameObject& go = t.AddRect(canvas.gameObject(), "price", {0, 0}, {440, 120});
    auto& label = go.AddComponent<RichText>();
    label.fontSize = 40;
    label.alignment = engine::ui::TextAnchor::MiddleCenter;
    RichText::SpriteGroup coins;
    coins.name = "";
    coins.sprites.push_back({});
    coins.sprites.back().asset = Coin();
    label.SetSpriteGroup(coins);
    label.SetText("<c=#ffd040>Gold</c> <u>now</u> 120 <img>");
    // One step both places the coin and draws it, so it must come before the screen is read.
    t.scene.Step();
    engine::Image shot = t.render->ReadScreen();

    ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/ui/golden/price_label_480x160.png"));
    // The coin is drawn where the placeholder sits.
    auto* emoji = go.GetComponent<Emoji>();
    ASSERT_NE(emoji, nullptr);
    ASSERT_NE(emoji->icon(), nullptr);
    engine::Vec3 corners[4];
    emoji->icon()->rectTransform().GetWorldCorners(corners);
    // The middle of two opposite corners is the icon's centre, converted to screen pixels to index
    // the shot.
    const engine::Vec2 centre = t.ui->CanvasToScreenSpace((corners[0] + corners[2]) * 0.5f);
    const engine::Rgba8 middle = shot.GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    // The exact colour can be expected because the centre lies deep inside the flat gold area,
    // away from the rim.
    EXPECT_EQ(middle, (engine::Rgba8{250, 200, 40, 255}));
}

}  // namespace
}  // namespace kestova
