/*
 * Checks what the render system draws, in which order and how sprite masks cut it, by stepping a
 * small scene and reading back the draws recorded by a null back-end. A test changes objects,
 * calls Step, then compares renderer ids from the render system or triangle areas from the
 * back-end; both describe the last frame, so a Step must come between a change and its check. The
 * expected numbers rest on a view where one world unit is 100 pixels and a camera's own position
 * falls on pixel (100, 100).
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/SpriteMask.h"
#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

using engine::SpriteMaskInteraction;

// The ids come out in drawing order, so comparing the vector checks the order as well as the set.
std::vector<int> DrawnIds(const engine::RenderSystem& render) {
    std::vector<int> ids;
    for (const auto& d : render.drawnLastFrame()) ids.push_back(d.rendererId);
    return ids;
}

// Area in pixels of everything the null back-end was asked to draw.
float DrawnArea(const engine::NullBackend& backend) {
    float area = 0;
    for (const auto& batch : backend.drawn()) {
        // Writing i + 2 < size, not i < size - 2, keeps an empty index list from wrapping around
        // to a huge unsigned bound.
        for (size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
            const auto& a = batch.vertices[batch.indices[i]];
            const auto& b = batch.vertices[batch.indices[i + 1]];
            const auto& c = batch.vertices[batch.indices[i + 2]];
            // Half the absolute cross product is the triangle's area whichever way it winds. A 100
            // x 100 quad gives two triangles of 5000, so 10000. Overlapping draws are counted
            // twice, and parts beyond the screen count too.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return area;
}

TEST(DrawOrder, SortsByLayerThenOrderThenDistanceThenCreation) {
    RenderTestScene s;
    auto& front = s.AddSprite("order5", {0, 0, 0}, 5);
    auto& upperLayer = s.AddSprite("layer1", {0, 0, 0}, -5);
    // Layer is compared before order, so this sprite is drawn last in spite of its order of -5.
    upperLayer.sortingLayer = 1;
    auto& near = s.AddSprite("order1 near", {0, 0, 0}, 1);
    // Three sprites share order 1. This one lies farther from the camera and is drawn first; the
    // other two tie on distance as well, so the one created earlier goes first.
    auto& far = s.AddSprite("order1 far", {0, 0, 3}, 1);
    auto& nearLater = s.AddSprite("order1 near later", {0, 0, 0}, 1);
    s.scene.Step();
    EXPECT_EQ(DrawnIds(*s.render),
              (std::vector<int>{far.instanceId(), near.instanceId(), nearLater.instanceId(),
                                front.instanceId(), upperLayer.instanceId()}));

    // Changing an order takes effect on the next frame.
    front.sortingOrder = -1;
    s.scene.Step();
    // Order -1 puts front below the three sprites of order 1. The sprite with -5 does not come
    // before it, because that one is on layer 1.
    EXPECT_EQ(DrawnIds(*s.render).front(), front.instanceId());
}

TEST(DrawOrder, SkipsInactiveDisabledAndCulledRenderers) {
    RenderTestScene s;
    auto& shown = s.AddSprite("shown", {0, 0, 0}, 0);
    s.AddSprite("inactive", {0, 0, 0}, 0).gameObject().SetActive(false);
    s.AddSprite("disabled", {0, 0, 0}, 0).SetEnabled(false);
    auto& culled = s.AddSprite("culled", {0, 0, 0}, 0);
    culled.gameObject().SetLayer(5);
    // Clears bit 5 alone, so just the sprite moved to layer 5 is hidden from this camera.
    s.camera->cullingMask = ~(1u << 5);
    s.AddSprite("no sprite", {0, 0, 0}, 0, nullptr);
    s.scene.Step();
    EXPECT_EQ(DrawnIds(*s.render), std::vector<int>{shown.instanceId()});
}

// The renderers and masks are kept from frame to frame: each step must show in the very next frame.
TEST(DrawOrder, KeptRenderersAndMasksFollowTheWorld) {
    RenderTestScene s;
    auto& first = s.AddSprite("first", {0, 0, 0}, 0, SolidSprite(200, 100));
    first.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto& maskObject = s.scene.Create("mask");
    maskObject.AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(100, 100);
    engine::SpriteRenderer* second = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        // A function rather than a ready list, because second is still null when the table is
        // built and its id can be read only after the step that creates it.
        std::function<std::vector<int>()> drawn;
        float area;
    };
    auto ids = [](std::initializer_list<const engine::Renderer*> renderers) {
        std::vector<int> out;
        for (const engine::Renderer* r : renderers) out.push_back(r->instanceId());
        return out;
    };
    // Found while hidden, shown again with nothing made or destroyed in between.
    const Step steps[] = {
        {"the first hidden", [&] { first.gameObject().SetActive(false); }, [] { return std::vector<int>{}; },
         0},
        {"the first shown", [&] { first.gameObject().SetActive(true); }, [&] { return ids({&first}); },
         10000},
        {"the first disabled", [&] { first.SetEnabled(false); }, [] { return std::vector<int>{}; }, 0},
        {"the mask hidden, a second made",
         [&] {
             // The second sprite has no mask interaction set, so its 20 x 20 = 400 pixels are
             // drawn whatever the masks do.
             maskObject.SetActive(false);
             second = &s.AddSprite("second", {0, 0, 0}, 1, SolidSprite(20, 20));
         },
         [&] { return ids({second}); }, 400},
        {"the mask shown, the first enabled",
         [&] {
             // The first sprite shows the 100 x 100 part under the mask, and the second adds 400:
             // 10400.
             maskObject.SetActive(true);
             first.SetEnabled(true);
         },
         [&] {
             return ids({&first, second});
         },
         10400},
        {"the mask destroyed", [&] { s.scene.world().Destroy(maskObject); },
         [&] {
             // With no mask left, a sprite visible only inside one has no area, yet its id is
             // still listed among the drawn.
             return ids({&first, second});
         },
         400},
        {"a new mask",
         [&] {
             // The new mask is 50 wide, so the first sprite shows 50 x 100 = 5000, plus 400 for
             // the second.
             s.scene.Create("new mask").AddComponent<engine::SpriteMask>().sprite.asset =
                 SolidSprite(50, 100);
         },
         [&] {
             return ids({&first, second});
         },
         5400},
        {"the first destroyed", [&] { s.scene.world().Destroy(first.gameObject()); },
         [&] { return ids({second}); }, 400},
    };
    // The steps build on each other: each starts from the world the one before left behind, so
    // their order cannot be changed without working out the areas again.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        s.scene.Step();
        EXPECT_EQ(DrawnIds(*s.render), step.drawn());
        EXPECT_NEAR(DrawnArea(*s.nullBackend), step.area, 1.f);
    }
}

// A mask made while a camera collects its items, as interface work before drawing may, clips that frame.
TEST(DrawOrder, MaskMadeWhileCollectingClipsAtOnce) {
    RenderTestScene s;
    auto& piece = s.AddSprite("piece", {0, 0, 0}, 0, SolidSprite(200, 100));
    piece.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    s.scene.Step();
    // A sprite visible only inside a mask draws nothing while there is none, so any area in the
    // next frame comes from the mask made below.
    ASSERT_NEAR(DrawnArea(*s.nullBackend), 0, 1e-3f);
    bool made = false;
    auto collecting = s.render->onCollectCamera.Subscribe([&](const engine::Camera&, engine::RenderQueue&) {
        // exchange returns the old value, so the first call goes on to make the mask and later
        // calls return here. Without it, each collection would add another mask.
        if (std::exchange(made, true)) return;
        s.scene.Create("mask").AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(100, 100);
    });
    s.scene.Step();
    EXPECT_NEAR(DrawnArea(*s.nullBackend), 10000, 1.f);
}

// A cleared queue keeps its items' room; an item made again must carry nothing else of the last one.
TEST(RenderQueue, ItemMadeAgainStartsAsNew) {
    engine::RenderQueue queue;
    engine::DrawItem& old = queue.emplace_back();
    old.sortingLayer = 2;
    old.sortingOrder = 3;
    old.depth = 4;
    old.instanceId = 5;
    old.maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    auto picture = std::make_shared<engine::Texture>(engine::Image(1, 1), "old");
    const std::weak_ptr<engine::Texture> held = picture;
    // Moving the pointer leaves the item as the sole owner, so held expires as soon as clear lets
    // the texture go. A copy would keep it alive and defeat the check below.
    old.texture = std::move(picture);
    old.desaturate = true;
    old.blend = engine::BlendMode::Additive;
    old.vertices.resize(4);
    old.indices = {0, 1, 2};
    old.clip = engine::PixelRect{1, 2, 3, 4};
    old.drawnId = 6;
    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(held.expired()) << "a cleared queue keeps no picture alive";
    // From here each field set above must be back at its default, including the optional clip and
    // the two lists.
    engine::DrawItem& item = queue.emplace_back();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(item.renderer, nullptr);
    EXPECT_EQ(item.sortingLayer, 0);
    EXPECT_EQ(item.sortingOrder, 0);
    EXPECT_EQ(item.depth, 0);
    EXPECT_EQ(item.instanceId, 0);
    EXPECT_EQ(item.maskInteraction, SpriteMaskInteraction::None);
    EXPECT_EQ(item.texture, nullptr);
    EXPECT_FALSE(item.desaturate);
    EXPECT_EQ(item.blend, engine::BlendMode::Alpha);
    EXPECT_TRUE(item.vertices.empty());
    EXPECT_TRUE(item.indices.empty());
    EXPECT_FALSE(item.clip.has_value());
    EXPECT_EQ(item.drawnId, 0);
    // A second item is one the queue never had.
    queue.emplace_back().drawnId = 7;
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.back().drawnId, 7);
}

TEST(DrawOrder, CameraIntoRenderTargetDrawsOnlyItsLayers) {
    RenderTestScene s;
    auto& world = s.AddSprite("world", {0, 0, 0}, 0);
    auto& effect = s.AddSprite("effect", {0, 0, 0}, 0);
    effect.gameObject().SetLayer(8);
    // The two culling masks are opposites on bit 8, so each sprite is seen by exactly one of the
    // two cameras and two draws are expected in total.
    s.camera->cullingMask = ~(1u << 8);
    auto& effectCameraObject = s.scene.Create("effect camera");
    // Cameras look along positive z, so at -10 the sprites at z 0 lie in front of it.
    effectCameraObject.transform().SetPosition({0, 0, -10});
    auto& effectCamera = effectCameraObject.AddComponent<engine::Camera>();
    effectCamera.cullingMask = 1u << 8;
    effectCamera.depth = 1;
    effectCamera.targetTexture = engine::Texture::CreateRenderTarget({64, 64});
    s.scene.Step();

    const engine::TextureId target = s.render->Resolve(effectCamera.targetTexture);
    ASSERT_EQ(s.nullBackend->drawn().size(), 2u);
    // Target 0 belongs to the scene's camera, which comes first; the effect camera, with depth 1,
    // follows and draws into its own texture.
    EXPECT_EQ(s.nullBackend->drawn()[0].target, 0u);
    EXPECT_EQ(s.nullBackend->drawn()[1].target, target);
    EXPECT_EQ(s.render->drawnLastFrame()[0].rendererId, world.instanceId());
    EXPECT_EQ(s.render->drawnLastFrame()[1].rendererId, effect.instanceId());
    EXPECT_EQ(s.nullBackend->TextureSize(target), (engine::PixelSize{64, 64}));
}

TEST(DrawOrder, SpriteQuadFollowsPivotFlipAndTransform) {
    RenderTestScene s;
    // The region is 50 x 50 pixels at 100 pixels per unit, so half a unit a side, and the scale of
    // 2 set below makes it one unit.
    auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(100, 50)),
                                         {0, 0, 50, 50}, {0, 0}, 100);
    auto& r = s.AddSprite("quad", {0.5f, 0, 0}, 0, sprite);
    r.flipX = true;
    r.transform().SetLocalScale({2, 2, 1});
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->drawn().size(), 1u);
    const auto& v = s.nullBackend->drawn()[0].vertices;
    // Pivot at the bottom-left: the quad spans x 0.5..1.5 and y 0..1 in the world, i.e. 150..250 and 0..100
    // px.
    EXPECT_FLOAT_EQ(v[0].x, 150);
    // Screen y grows downwards, so vertex 0 is the top left corner, at world y 1, and vertex 2 the
    // bottom right, at world y 0.
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[2].x, 250);
    EXPECT_FLOAT_EQ(v[2].y, 100);
    // Flipped: the left edge samples the right of the region, which is half the texture wide.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    // Vertex 1 is the top right corner, which after the flip samples the left edge of the region.
    EXPECT_FLOAT_EQ(v[1].u, 0.f);
}

// One row of the table: how the sprite reacts to masks, its sorting order, whether the mask is
// limited to a range of orders, and the area that should remain.
struct MaskCase {
    const char* name;
    SpriteMaskInteraction interaction;
    bool customRange;
    int order;
    float expectedArea;
};

class MaskInteraction : public ::testing::TestWithParam<MaskCase> {};

// A 2 x 1 unit sprite (20000 px²) over a 1 x 1 unit mask (10000 px²) in its middle.
TEST_P(MaskInteraction, ClipsToTheMaskArea) {
    const MaskCase& c = GetParam();
    RenderTestScene s;
    auto& r = s.AddSprite("piece", {0, 0, 0}, c.order, SolidSprite(200, 100));
    r.maskInteraction = c.interaction;
    auto& maskObject = s.scene.Create("mask");
    auto& mask = maskObject.AddComponent<engine::SpriteMask>();
    mask.sprite.asset = SolidSprite(100, 100);
    // With the custom range on, the mask affects orders above 320 up to and including 340: a
    // sprite at 340 is clipped, one at 320 is not. Out of range it counts as no mask at all, so an
    // inside sprite shows 0 and an outside one its full 20000.
    mask.isCustomRangeActive = c.customRange;
    mask.backSortingOrder = 320;
    mask.frontSortingOrder = 340;
    s.scene.Step();
    EXPECT_NEAR(DrawnArea(*s.nullBackend), c.expectedArea, 1.f);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and they must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskInteraction,
    ::testing::Values(
        MaskCase{"None", SpriteMaskInteraction::None, false, 0, 20000},
        MaskCase{"Inside", SpriteMaskInteraction::VisibleInsideMask, false, 0, 10000},
        MaskCase{"Outside", SpriteMaskInteraction::VisibleOutsideMask, false, 0, 10000},
        MaskCase{"InsideInRange", SpriteMaskInteraction::VisibleInsideMask, true, 330, 10000},
        MaskCase{"InsideAtFront", SpriteMaskInteraction::VisibleInsideMask, true, 340, 10000},
        MaskCase{"InsideAtBackIsOutOfRange", SpriteMaskInteraction::VisibleInsideMask, true, 320, 0},
        MaskCase{"InsideAboveRange", SpriteMaskInteraction::VisibleInsideMask, true, 350, 0},
        MaskCase{"OutsideAboveRange", SpriteMaskInteraction::VisibleOutsideMask, true, 350, 20000},
        MaskCase{"OutsideInRange", SpriteMaskInteraction::VisibleOutsideMask, true, 335, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaskInteraction, RotatedMaskAndInactiveMask) {
    RenderTestScene s;
    auto& r = s.AddSprite("piece", {0, 0, 0}, 0, SolidSprite(200, 200));
    r.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto& maskObject = s.scene.Create("mask");
    // Turned by 45 degrees, the mask is about 141 pixels across, which still fits inside the 200 x
    // 200 sprite, so no corner is lost.
    maskObject.transform().SetLocalEulerAngles({0, 0, 45});
    maskObject.AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(100, 100);
    s.scene.Step();
    // Rotation keeps the mask's area.
    EXPECT_NEAR(DrawnArea(*s.nullBackend), 10000, 1.f);

    maskObject.SetActive(false);
    s.scene.Step();
    EXPECT_NEAR(DrawnArea(*s.nullBackend), 0, 1e-3f);
    r.maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    s.scene.Step();
    // An inactive mask cuts nothing, so the outside sprite shows all of 200 x 200 = 40000.
    EXPECT_NEAR(DrawnArea(*s.nullBackend), 40000, 1.f);
}

TEST(MaskInteraction, TwoMasksOutsideCutsBoth) {
    RenderTestScene s;
    auto& r = s.AddSprite("piece", {0, 0, 0}, 0, SolidSprite(200, 100));
    r.maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    // The masks cover x -0.75 to -0.25 and 0.25 to 0.75. They do not overlap and both lie within
    // the sprite, so the two cuts of 2500 simply add up.
    for (float x : {-0.5f, 0.5f}) {
        auto& m = s.scene.Create("mask");
        m.transform().SetPosition({x, 0, 0});
        m.AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(50, 50);
    }
    s.scene.Step();
    EXPECT_NEAR(DrawnArea(*s.nullBackend), 20000 - 2 * 2500, 1.f);
}

// A masked sprite is clipped once and its pieces kept while nothing changes: each change below must show
// in the very next frame, and a frame after no change must draw what the one before drew.
TEST(MaskInteraction, ClipsAgainWhatMovedOrChanged) {
    RenderTestScene s;
    auto& r = s.AddSprite("piece", {0, 0, 0}, 0, SolidSprite(200, 100));
    r.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto& maskObject = s.scene.Create("mask");
    auto& mask = maskObject.AddComponent<engine::SpriteMask>();
    mask.sprite.asset = SolidSprite(100, 100);
    struct Step {
        const char* name;
        std::function<void()> change;
        float area;
        uint8_t alpha;
    };
    const Step steps[] = {
        {"first frame", [] {}, 10000, 255},
        {"nothing changed", [] {}, 10000, 255},
        {"the mask moved",
         [&] {
             // The mask now spans x 0.25 to 1.25 and the sprite -1 to 1, so they share 0.75 units:
             // 7500. Widened to 200 pixels in the next step, it spans -0.25 to 1.75 and they share
             // 1.25 units.
             maskObject.transform().SetPosition({0.75f, 0, 0});
         },
         7500, 255},
        {"the mask grew", [&] { mask.sprite.asset = SolidSprite(200, 100); }, 12500, 255},
        {"the sprite moved",
         [&] {
             // The sprite now spans x 0.25 to 2.25, and the wide mask ends at 1.75: 1.5 units
             // shared, 15000. Seen from outside the mask, the remaining 0.5 units give 5000.
             r.transform().SetPosition({1.25f, 0, 0});
         },
         15000, 255},
        {"the sprite faded",
         [&] {
             // Only the colour changes, so the area stays while the vertices must carry the new
             // alpha: 0.5 * 255 = 127.5, rounded to 128.
             r.color = {1, 1, 1, 0.5f};
         },
         15000, 128},
        {"outside the mask", [&] { r.maskInteraction = SpriteMaskInteraction::VisibleOutsideMask; }, 5000,
         128},
        {"a second mask",
         [&] {
             auto& other = s.scene.Create("second mask");
             // This mask spans x 2 to 2.5 and covers half of the strip from 1.75 to 2.25 that was
             // left, so 2500 remains.
             other.transform().SetPosition({2.25f, 0, 0});
             other.AddComponent<engine::SpriteMask>().sprite.asset = SolidSprite(50, 100);
         },
         2500, 128},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        s.scene.Step();
        EXPECT_NEAR(DrawnArea(*s.nullBackend), step.area, 1.f);
        // Has to stop the test here, since back() and front() below are undefined on an empty
        // list.
        ASSERT_FALSE(s.nullBackend->drawn().empty());
        EXPECT_EQ(s.nullBackend->drawn().back().vertices.front().color.a, step.alpha);
    }
}

TEST(Camera, ConvertsBetweenWorldAndScreen) {
    RenderTestScene s;
    s.camera->transform().SetPosition({1, 2, -10});
    const engine::Vec3 centre = s.camera->WorldToScreenPoint({1, 2, 0});
    EXPECT_FLOAT_EQ(centre.x, 100);
    EXPECT_FLOAT_EQ(centre.y, 100);
    const engine::Vec3 corner = s.camera->WorldToScreenPoint({2, 3, 0});
    // One unit right and one up from the centre is 100 pixels right and 100 up, and up means a
    // smaller y.
    EXPECT_FLOAT_EQ(corner.x, 200);
    EXPECT_FLOAT_EQ(corner.y, 0);
    // The third value is the distance from the camera: -10 + 10 gives z 0. For x, 50 is 50 pixels
    // left of the centre, so 1 - 0.5; for y, 150 is 50 pixels below it, so 2 - 0.5.
    const engine::Vec3 back = s.camera->ScreenToWorldPoint({50, 150, 10});
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 1.5f);
    EXPECT_FLOAT_EQ(back.z, 0);
    EXPECT_EQ(engine::Camera::main(s.scene.world()), s.camera);
}

TEST(Material, GreyMaterialDrawsTheDesaturatedTexture) {
    RenderTestScene s;
    auto sprite = SolidSprite(4, 4, {200, 40, 40, 255});
    auto& plain = s.AddSprite("plain", {0, 0, 0}, 0, sprite);
    // Both renderers share one sprite, so a difference in the texture drawn can come only from the
    // material.
    auto& grey = s.AddSprite("grey", {0, 0, 0}, 1, sprite);
    grey.sharedMaterial.asset = engine::Material::CreateGray();
    grey.sharedMaterial->SetFloat("_Fill", 0.25f);
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->drawn().size(), 2u);
    EXPECT_EQ(s.nullBackend->drawn()[0].texture, s.render->Resolve(sprite->texture));
    // Passing true asks for the desaturated form, which has a texture id of its own beside the
    // plain one.
    EXPECT_EQ(s.nullBackend->drawn()[1].texture, s.render->Resolve(sprite->texture, true));
    EXPECT_NE(s.nullBackend->drawn()[0].texture, s.nullBackend->drawn()[1].texture);
    EXPECT_FLOAT_EQ(grey.sharedMaterial->GetFloat("_Fill"), 0.25f);
    EXPECT_FALSE(plain.sharedMaterial);
}

TEST(Textures, UploadsOnceAndDropsDeadTextures) {
    RenderTestScene s;
    auto& r = s.AddSprite("a", {0, 0, 0}, 0);
    s.scene.RunFrames(3);
    EXPECT_EQ(s.nullBackend->liveTextureCount(), 1u);
    // Nothing should hold the old texture after this. A count still at 1 means the new one was
    // uploaded and the old one dropped; 2 would mean a dead texture was kept.
    r.sprite.asset = SolidSprite(8, 8);
    s.scene.RunFrames(2);
    EXPECT_EQ(s.nullBackend->liveTextureCount(), 1u);
}

}  // namespace
}  // namespace kestova::testing
