#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SdlBackend.h"
#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

struct Change {
    const char* name;
    std::function<void(RenderTestScene&, engine::SpriteRenderer&)> make;
};

// What any back-end must show: each change is made to the sprite passed in.
std::vector<Change> SceneChanges() {
    return {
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
        {"faded out",
         [](RenderTestScene&, engine::SpriteRenderer& r) {
             r.color = engine::Color{1, 1, 1, 0};
         }},
        // Two areas apart, and a new command among the old ones.
        {"moved, and one added far off",
         [](RenderTestScene& s, engine::SpriteRenderer& r) {
             r.transform().SetPosition({-0.25f, 0.1f, 0});
             s.AddSprite("far", {0.9f, -0.8f, 0}, 1);
         }},
    };
}

// A window that skips frames it has already drawn must still draw every frame that shows something new.
TEST(UnchangedFrame, OnlyFramesThatDifferReachTheBackEnd) {
    std::vector<Change> changes = SceneChanges();
    changes.insert(changes.end(),
                   {
                       {"window resized",
                        [](RenderTestScene& s, engine::SpriteRenderer&) {
                            s.nullBackend->SetOutputSize({300, 200});
                        }},
                       {"redraw asked",
                        [](RenderTestScene& s, engine::SpriteRenderer&) { s.render->RedrawNextFrame(); }},
                   });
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

// Overlapping, see-through, scaled and turned sprites; the change is made to "mover".
struct Still {
    explicit Still(bool skip) : s(engine::SdlBackend::Create({"partial", {200, 160}, true})) {
        s.render->SkipUnchangedFrames(skip);
        back = &s.AddSprite("back", {0, 0, 0}, 0, SolidSprite(200, 200, {40, 90, 160, 255}));
        mover = &s.AddSprite("mover", {-0.3f, 0.1f, 0}, 1, SolidSprite(50, 30, {250, 200, 20, 255}));
        mover->color = engine::Color{1, 1, 1, 0.6f};
        turned = &s.AddSprite("turned", {0.2f, -0.1f, 0}, 2, SolidSprite(40, 40, {200, 30, 90, 255}));
        turned->transform().SetLocalEulerAngles({0, 0, 30});
        turned->transform().SetLocalScale({1.3f, 0.7f, 1});
        turned->color = engine::Color{1, 1, 1, 0.5f};
        s.AddSprite("front", {0.6f, 0.5f, 0}, 3, SolidSprite(30, 30, {20, 220, 120, 255}));
        // Below the mover, a few pixels right of where it goes.
        beside = &s.AddSprite("beside", {0.06f, 0.1f, 0}, 0, SolidSprite(10, 10, {240, 240, 240, 255}));
        beside->SetEnabled(false);
    }
    RenderTestScene s;
    engine::SpriteRenderer* back = nullptr;
    engine::SpriteRenderer* mover = nullptr;
    engine::SpriteRenderer* turned = nullptr;
    engine::SpriteRenderer* beside = nullptr;
};

// A window frame drawn again only where it changed shows exactly what drawing it whole shows.
TEST(UnchangedFrame, APartlyRedrawnFrameMatchesAWholeOne) {
    std::vector<Change> changes = SceneChanges();
    changes.push_back({"moved a little under another", [](RenderTestScene&, engine::SpriteRenderer& r) {
                           r.transform().SetPosition({0.15f, -0.05f, 0});
                       }});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Still partly(true), whole(false);
        partly.s.scene.Step();
        partly.s.scene.Step();
        change.make(partly.s, *partly.mover);
        change.make(whole.s, *whole.mover);
        partly.s.scene.Step();
        whole.s.scene.Step();
        EXPECT_EQ(partly.s.render->presentedFrames(), 2u);
        const engine::Image shown = partly.s.render->ReadScreen(), expected = whole.s.render->ReadScreen();
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(shown.pixels() == expected.pixels());
    }
}

// A change that lasts keeps a picture of the still draws below it; each frame after must still show what
// drawing it whole shows, however the draws below it change.
TEST(UnchangedFrame, FramesDrawnOverKeptLayersMatchWholeOnes) {
    struct Step {
        const char* name;
        std::function<void(Still&)> make;
    };
    auto nudge = [](float x, float y) {
        return [x, y](Still& still) { still.mover->transform().SetPosition({x, y, 0}); };
    };
    const Step steps[] = {
        {"nudged right", nudge(-0.28f, 0.1f)},
        {"nudged back", nudge(-0.3f, 0.1f)},
        {"nudged right again", nudge(-0.28f, 0.12f)},
        {"nudged past its last area", nudge(-0.33f, 0.14f)},
        {"a sprite just beside it shown", [](Still& still) { still.beside->SetEnabled(true); }},
        {"nudged towards that sprite", nudge(-0.3f, 0.1f)},
        {"that sprite recoloured",
         [](Still& still) {
             still.beside->color = engine::Color{0.2f, 1, 1, 1};
         }},
        {"nudged back from it", nudge(-0.33f, 0.12f)},
        {"the back recoloured",
         [](Still& still) {
             still.back->color = engine::Color{0.8f, 1, 0.7f, 1};
         }},
        {"nudged after the back changed", nudge(-0.3f, 0.1f)},
        {"the back's pixels changed under it",
         [](Still& still) {
             auto& texture = *still.back->sprite.asset->texture;
             // All of it: a scaled picture clipped apart may sample its inner edges a row off.
             for (int y = 0; y < texture.height(); ++y)
                 for (int x = 0; x < texture.width(); ++x)
                     texture.SetPixel(x, y, engine::Color{1, 0.2f, 0.1f, 1});
             texture.Apply();
         }},
        {"nudged after the pixels changed", nudge(-0.29f, 0.11f)},
        {"a sprite moved below it",
         [](Still& still) {
             still.turned->sortingOrder = 0;
             still.turned->transform().SetPosition({-0.25f, 0.05f, 0});
         }},
        {"nudged over that sprite", nudge(-0.3f, 0.08f)},
        {"that sprite moved on",
         [](Still& still) {
             still.turned->transform().SetPosition({-0.2f, 0.1f, 0});
         }},
        {"nudged again", nudge(-0.31f, 0.1f)},
        {"hidden", [](Still& still) { still.mover->SetEnabled(false); }},
        {"shown", [](Still& still) { still.mover->SetEnabled(true); }},
        {"nudged once more", nudge(-0.3f, 0.1f)},
    };
    Still partly(true), whole(false);
    partly.s.scene.Step();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.make(partly);
        step.make(whole);
        partly.s.scene.Step();
        whole.s.scene.Step();
        const engine::Image shown = partly.s.render->ReadScreen(), expected = whole.s.render->ReadScreen();
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(shown.pixels() == expected.pixels());
    }
}

// Once a change has been drawn over a kept picture of the still draws below it, the next frames copy that
// picture and draw again only the draws from the change up, also when the change wobbles a few pixels past
// the area it last changed.
TEST(UnchangedFrame, ALastingChangeRedrawsOnlyTheDrawsFromItUp) {
    RenderTestScene s;
    s.render->SkipUnchangedFrames(true);
    s.AddSprite("back", {0, 0, 0}, 0, SolidSprite(200, 200));
    s.AddSprite("under", {-0.45f, -0.5f, 0}, 1);
    auto& mover = s.AddSprite("mover", {-0.5f, -0.5f, 0}, 2);
    s.AddSprite("over", {-0.55f, -0.5f, 0}, 3);
    s.scene.Step();
    mover.transform().SetPosition({-0.45f, -0.5f, 0});
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->copied().size(), 1u);
    const engine::TextureId picture = s.nullBackend->copied()[0].from;
    for (engine::Vec2 at : {engine::Vec2{-0.5f, -0.5f}, engine::Vec2{-0.42f, -0.5f},
                            engine::Vec2{-0.53f, -0.52f}, engine::Vec2{-0.47f, -0.47f}}) {
        SCOPED_TRACE(at.x);
        const size_t drawn = s.nullBackend->drawn().size(), copied = s.nullBackend->copied().size();
        mover.transform().SetPosition({at.x, at.y, 0});
        s.scene.Step();
        ASSERT_EQ(s.nullBackend->copied().size(), copied + 1);
        EXPECT_EQ(s.nullBackend->copied().back().from, picture) << "the same picture";
        ASSERT_EQ(s.nullBackend->drawn().size(), drawn + 2) << "the mover and the sprite over it";
        EXPECT_EQ(s.nullBackend->drawn()[drawn].target, 0u);
        EXPECT_EQ(s.nullBackend->drawn()[drawn + 1].target, 0u);
    }
}

// Only the changed area is drawn again: draws wholly outside it are left out, the rest are clipped to it.
TEST(UnchangedFrame, AMovedSpriteRedrawsOnlyAroundItself) {
    RenderTestScene s;
    s.render->SkipUnchangedFrames(true);
    s.AddSprite("back", {0, 0, 0}, 0, SolidSprite(200, 200));
    auto& mover = s.AddSprite("mover", {-0.5f, -0.5f, 0}, 1);
    s.AddSprite("far", {0.6f, 0.6f, 0}, 2);
    s.scene.Step();
    const size_t first = s.nullBackend->drawn().size();
    ASSERT_EQ(first, 3u);
    mover.transform().SetPosition({-0.45f, -0.5f, 0});
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->drawn().size(), first + 2) << "the far sprite is not drawn again";
    for (size_t i = first; i < first + 2; ++i) {
        const auto clip = s.nullBackend->drawn()[i].clip;
        ASSERT_TRUE(clip);
        // Old and new place of a 20-pixel sprite 5 pixels apart, with a pixel of margin; the picture kept
        // below it holds a margin more all round.
        const int margin = s.nullBackend->drawn()[i].target == 0 ? 0 : 2 * 12;
        EXPECT_LE(clip->width, 28 + margin);
        EXPECT_LE(clip->height, 23 + margin);
    }
}

// The areas the last frame drew again on the window, after the first `from` draw and `fromCopy` copy:
// the clips of its draws there and the parts it copied from kept pictures.
std::vector<engine::PixelRect> RedrawnClips(const RenderTestScene& s, size_t from, size_t fromCopy) {
    std::vector<engine::PixelRect> clips;
    for (size_t i = from; i < s.nullBackend->drawn().size(); ++i) {
        if (s.nullBackend->drawn()[i].target != 0) continue;
        const auto clip = s.nullBackend->drawn()[i].clip;
        clips.push_back(clip.value_or(engine::PixelRect{0, 0, 200, 200}));
    }
    for (size_t i = fromCopy; i < s.nullBackend->copied().size(); ++i)
        clips.push_back(s.nullBackend->copied()[i].area);
    return clips;
}

// Changes far apart are drawn again each in its own small area, not in one area spanning both; a sprite
// shown or hidden does not make the unchanged ones drawn after it count as changed.
TEST(UnchangedFrame, ChangesApartRedrawApart) {
    struct Case {
        const char* name;
        std::function<void(engine::SpriteRenderer& left, engine::SpriteRenderer& right)> make;
        size_t areas;
    };
    const Case cases[] = {
        {"both moved",
         [](engine::SpriteRenderer& left, engine::SpriteRenderer& right) {
             left.transform().SetPosition({-0.75f, -0.8f, 0});
             right.transform().SetPosition({0.75f, 0.8f, 0});
         },
         2},
        {"the one below hidden",
         [](engine::SpriteRenderer& left, engine::SpriteRenderer&) { left.SetEnabled(false); }, 1},
        {"the one below faded out",
         [](engine::SpriteRenderer& left, engine::SpriteRenderer&) {
             left.color = engine::Color{1, 1, 1, 0};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTestScene s;
        s.render->SkipUnchangedFrames(true);
        s.AddSprite("back", {0, 0, 0}, 0, SolidSprite(200, 200));
        auto& left = s.AddSprite("left", {-0.8f, -0.8f, 0}, 1);
        auto& right = s.AddSprite("right", {0.8f, 0.8f, 0}, 2);
        s.scene.Step();
        const size_t first = s.nullBackend->drawn().size(), firstCopy = s.nullBackend->copied().size();
        c.make(left, right);
        s.scene.Step();
        const std::vector<engine::PixelRect> clips = RedrawnClips(s, first, firstCopy);
        ASSERT_FALSE(clips.empty());
        std::vector<engine::PixelRect> areas;
        for (const engine::PixelRect& clip : clips) {
            // Around a 20-pixel sprite that moved 5 pixels, with a pixel of margin.
            EXPECT_LE(clip.width, 28);
            EXPECT_LE(clip.height, 28);
            if (std::find(areas.begin(), areas.end(), clip) == areas.end()) areas.push_back(clip);
        }
        EXPECT_EQ(areas.size(), c.areas);
        EXPECT_EQ(s.nullBackend->presentCount(), 2);
    }
}

// A draw no one can see is not a change: an invisible sprite moving leaves the frame undrawn.
TEST(UnchangedFrame, AnInvisibleSpriteMovingDrawsNothing) {
    RenderTestScene s;
    s.render->SkipUnchangedFrames(true);
    s.AddSprite("sprite", {0, 0, 0}, 0);
    auto& ghost = s.AddSprite("ghost", {0.5f, 0, 0}, 1);
    ghost.color = engine::Color{1, 1, 1, 0};
    s.scene.Step();
    ghost.transform().SetPosition({-0.5f, 0.2f, 0});
    s.scene.Step();
    EXPECT_EQ(s.nullBackend->presentCount(), 1);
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
