/*
 * Checks the conversions between textures, sprites and renderers, and the three pixel operations:
 * centred writing, thumbnails and cuts. Source pictures come from a gradient that encodes each
 * pixel's position in its colour, and two decoders turn a result pixel back into the source column
 * and row. The expected numbers are therefore source coordinates, which pins down the exact offset
 * or sampling step used.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/SpriteExtension.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::Color;
using engine::Texture;

// Each pixel's red is its column / 255 and its green its row / 255, so samples show where they came from.
std::shared_ptr<Texture> Gradient(int width, int height) {
    // Alpha is deliberately 0.5, so a test can tell copied transparency from pixels that were made
    // opaque.
    auto texture = std::make_shared<Texture>(engine::Image(width, height));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) texture->SetPixel(x, y, Color{x / 255.f, y / 255.f, 0, 0.5f});
    return texture;
}

// Adding 0.5 before the cast rounds to the nearest integer, so a small float error in x / 255 *
// 255 can't drop the result by one.
int Column(const Texture& t, int x, int y) {
    return int(t.GetPixel(x, y).r * 255 + 0.5f);
}
int Row(const Texture& t, int x, int y) {
    return int(t.GetPixel(x, y).g * 255 + 0.5f);
}

TEST(SpriteExtensionTest, SpritesCoverTheWholeTextureAroundTheirCentre) {
    // 200 by 100 pixels become 2 by 1 units, that is 100 pixels per unit.
    auto sprite = SpriteExtension::ToSprite(Gradient(200, 100));
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->size().x, 2.f);
    EXPECT_FLOAT_EQ(sprite->size().y, 1.f);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
    EXPECT_FALSE(SpriteExtension::ToSprite(std::shared_ptr<Texture>()));

    engine::ScopedLogCapture log;
    // Three bytes that are no image still yield a texture, 2 pixels wide, instead of null.
    const uint8_t junk[] = {1, 2, 3};
    auto texture = SpriteExtension::ToTexture(junk);
    EXPECT_EQ(texture->width(), 2);

    testing::HeadlessWorld w;
    auto& renderer = SpriteExtension::ToRenderer(w.world(), sprite);
    EXPECT_EQ(renderer.gameObject().name(), "Renderer");
    EXPECT_EQ(renderer.sprite.get(), sprite.get());
}

TEST(SpriteExtensionTest, WriteToCentresTheSourceOpaque) {
    auto dest = std::make_shared<Texture>(engine::Image(8, 8, {0, 0, 255, 255}));
    auto source = Gradient(2, 2);
    // The offset is (8 - 2) / 2 = 3 on both axes, so the source covers columns and rows 3 to 4.
    // Pixel (4, 3) is source pixel (1, 0), while (2, 3) and (5, 5) lie just outside and stay blue.
    SpriteExtension::WriteTo(*source, *dest);
    EXPECT_EQ(Column(*dest, 4, 3), 1);
    EXPECT_EQ(Row(*dest, 4, 4), 1);
    EXPECT_FLOAT_EQ(dest->GetPixel(3, 3).a, 1.f);
    EXPECT_FLOAT_EQ(dest->GetPixel(2, 3).b, 1.f);
    EXPECT_FLOAT_EQ(dest->GetPixel(5, 5).b, 1.f);
    // A source larger than the destination is clipped, not written out of bounds.
    auto small = std::make_shared<Texture>(engine::Image(2, 2));
    // Here the offset is negative, (2 - 6) / 2 = -2, so destination column 0 shows source column
    // 2: the middle of the source is kept.
    SpriteExtension::WriteTo(*Gradient(6, 6), *small);
    EXPECT_EQ(Column(*small, 0, 0), 2);
}

TEST(SpriteExtensionTest, ThumbnailsSampleEveryNthPixel) {
    auto source = Gradient(100, 60);
    // Each axis has its own whole-number step: 100 / 30 gives 3 and 60 / 30 gives 2. Column 5 thus
    // reads source column 15, and row 7 reads source row 14.
    auto thumb = SpriteExtension::GetThumbnails(*source, 30, 30);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 30);
    EXPECT_EQ(Column(*thumb, 5, 0), 15);
    EXPECT_EQ(Row(*thumb, 0, 7), 14);
    // A target larger than the source doesn't enlarge it; the result keeps the source size.
    auto whole = SpriteExtension::GetThumbnails(*source, 500, 500);
    EXPECT_EQ(whole->width(), 100);
    EXPECT_EQ(whole->height(), 60);
    // With a single number the argument is the step itself, so 100 / 4 gives a width of 25. A step
    // or width of 0 gives null.
    EXPECT_EQ(SpriteExtension::GetThumbnails(*source, 4)->width(), 25);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(SpriteExtension::GetThumbnails(*source, 0));
    EXPECT_FALSE(SpriteExtension::GetThumbnails(*source, 0, 10));
}

TEST(SpriteExtensionTest, CutsFitThePictureWithWhiteMargins) {
    // The wider side decides the scale: 400 to 100 is a factor of 4, so 200 rows shrink to 50 and
    // leave 25 white rows above and below. The picture fills rows 25 to 74, and row 74 reads
    // source row (74 - 25) * 4 = 196.
    auto cut = SpriteExtension::GetCut(*Gradient(400, 200), 100, 100);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 100);
    EXPECT_EQ(cut->GetPixel(10, 24), (Color{1, 1, 1, 1}));
    EXPECT_EQ(cut->GetPixel(10, 75), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Column(*cut, 10, 25), 40);
    EXPECT_EQ(Row(*cut, 10, 25), 0);
    EXPECT_EQ(Row(*cut, 10, 74), 196);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(SpriteExtension::GetCut(*Gradient(4, 4), 0, 4));
}

}  // namespace
}  // namespace kestova
