#include <functional>

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

struct Change {
    const char* name;
    std::function<void(RenderTestScene&, engine::SpriteRenderer&)> make;
};

// A window that skips frames it has already drawn must still draw every frame that shows something new.
TEST(UnchangedFrame, OnlyFramesThatDifferReachTheBackEnd) {
    const Change changes[] = {
        {"moved",
         [](RenderTestScene&, engine::SpriteRenderer& r) {
             r.transform().SetPosition({0.3f, 0, 0});
         }},
        {"recoloured",
         [](RenderTestScene&, engine::SpriteRenderer& r) {
             r.color = engine::Color{1, 0, 0, 1};
         }},
        {"hidden", [](RenderTestScene&, engine::SpriteRenderer& r) { r.SetEnabled(false); }},
        {"pixels changed",
         [](RenderTestScene&, engine::SpriteRenderer& r) {
             auto& texture = *r.sprite.asset->texture;
             texture.SetPixel(0, 0, engine::Color{1, 0, 0, 1});
             texture.Apply();
         }},
        {"added",
         [](RenderTestScene& s, engine::SpriteRenderer&) {
             s.AddSprite("second", {0.5f, 0, 0}, 1);
         }},
        {"window resized",
         [](RenderTestScene& s, engine::SpriteRenderer&) {
             s.nullBackend->SetOutputSize({300, 200});
         }},
        {"redraw asked", [](RenderTestScene& s, engine::SpriteRenderer&) { s.render->RedrawNextFrame(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        RenderTestScene s;
        s.render->SkipUnchangedFrames(true);
        auto& sprite = s.AddSprite("sprite", {0, 0, 0}, 0);
        s.scene.Step();
        ASSERT_EQ(s.nullBackend->presentCount(), 1);
        const size_t firstDraws = s.nullBackend->drawn().size();

        // Still: nothing reaches the back-end, which keeps showing the last frame.
        s.scene.Step();
        s.scene.Step();
        EXPECT_EQ(s.nullBackend->presentCount(), 1);
        EXPECT_EQ(s.nullBackend->drawn().size(), firstDraws);

        change.make(s, sprite);
        s.scene.Step();
        EXPECT_EQ(s.nullBackend->presentCount(), 2);
        s.scene.Step();
        EXPECT_EQ(s.nullBackend->presentCount(), 2) << "the changed frame is the one compared against";
    }
}

TEST(UnchangedFrame, EveryFrameDrawsWithoutTheSkip) {
    RenderTestScene s;
    s.AddSprite("sprite", {0, 0, 0}, 0);
    s.scene.Step();
    s.scene.Step();
    EXPECT_EQ(s.nullBackend->presentCount(), 2);
    EXPECT_EQ(s.render->presentedFrames(), 2u);
}

}  // namespace
}  // namespace kestova::testing
