/*
 * Checks the two players that wrap skeletal animations: SpineSpriteUI over a SkeletonAnimation and
 * DragonSpriteUI over an ArmatureAnimation. Clips of known length are played in a headless world
 * and simulated time is advanced past chosen moments, so the checks can tell when a callback ran
 * or the clip changed. Missing clips, inactive objects and sorting layers are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/SkeletalPlayers.h"

namespace kestova {
namespace {

using kestova::testing::HeadlessWorld;

std::vector<engine::AnimationClip> Clips() {
    return {{"idle", 1.0f, {}, 1}, {"jump", 0.5f, {}, 1}, {"wave", 0.25f, {}, 2}};
}

// Holds references into the world passed to MakeFigure, so it must not outlive that world.
struct Figure {
    engine::GameObject& root;
    SpineSpriteUI& player;
    engine::SkeletonAnimation& animation;
};

// The animation sits on a child, so the player on the root has to look below itself to find it.
Figure MakeFigure(HeadlessWorld& w) {
    engine::GameObject& root = w.Create("figure");
    engine::GameObject& body = w.Create("body", root);
    auto& animation = body.AddComponent<engine::SkeletonAnimation>();
    animation.clips = Clips();
    auto& player = root.AddComponent<SpineSpriteUI>();
    return {root, player, animation};
}

TEST(SkeletalPlayersTest, PlayCallsBackOnceAfterOneLengthEvenWhenLooping) {
    HeadlessWorld w;
    Figure f = MakeFigure(w);
    std::vector<double> calls;
    engine::GameObject* passed = nullptr;
    SpineSpriteUI& chained = f.player.Play("idle", true, [&](engine::GameObject* go) {
        calls.push_back(w.time().time);
        passed = go;
    });
    EXPECT_EQ(&chained, &f.player);
    EXPECT_EQ(f.animation.currentClip(), "idle");
    w.RunSeconds(0.95);
    EXPECT_TRUE(calls.empty());
    w.RunSeconds(3);
    ASSERT_EQ(calls.size(), 1u);
    // The world's clock starts at 0, so the call time is also the elapsed time. The tolerance
    // allows for one frame at 60 per second.
    EXPECT_NEAR(calls[0], 1.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(passed, &f.root);
    EXPECT_TRUE(f.animation.isPlaying());

    // A second Play keeps the first one's callback.
    int first = 0, second = 0;
    // Both waits start together: jump ends after 0.5 s and idle after 1 s. At 0.55 s just the
    // second callback has run; the first follows by 1.05 s although its clip has been replaced.
    f.player.Play("idle", false, [&](engine::GameObject*) { ++first; });
    f.player.Play("jump", false, [&](engine::GameObject*) { ++second; });
    w.RunSeconds(0.55);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    w.RunSeconds(0.5);
    EXPECT_EQ(first, 1);
}

TEST(SkeletalPlayersTest, AnInactiveObjectChangesTheAnimationButNeverCallsBack) {
    HeadlessWorld w;
    Figure f = MakeFigure(w);
    w.Step();
    f.root.SetActive(false);
    int calls = 0;
    f.player.Play("jump", false, [&](engine::GameObject*) { ++calls; });
    EXPECT_EQ(f.animation.currentClip(), "jump");
    // Switching the object on again does not revive the callback, even after four times the clip's
    // length.
    f.root.SetActive(true);
    w.RunSeconds(2);
    EXPECT_EQ(calls, 0);
}

TEST(SkeletalPlayersTest, AMissingAnimationIsLoggedAndCallsBackAtOnce) {
    HeadlessWorld w;
    Figure f = MakeFigure(w);
    int spine = 0, dragon = 0;
    // Must exist before the Play calls whose messages it collects.
    engine::ScopedLogCapture log;
    f.player.Play("nope", false, [&](engine::GameObject*) { ++spine; });

    engine::GameObject& curtain = w.Create("curtain");
    curtain.AddComponent<engine::ArmatureAnimation>().clips = Clips();
    auto& armature = curtain.AddComponent<DragonSpriteUI>();
    armature.Play("missing", 1, [&] { ++dragon; });
    w.Step();
    w.Step();
    EXPECT_EQ(spine, 1);
    EXPECT_EQ(dragon, 1);
    EXPECT_TRUE(log.Contains("nope"));
    EXPECT_TRUE(log.Contains("missing"));
}

TEST(SkeletalPlayersTest, PlayAnimationsRunsTheNamesInTurnAndEndsAfterTheirLengths) {
    HeadlessWorld w;
    Figure f = MakeFigure(w);
    f.player.PlayAnimations({});
    EXPECT_EQ(f.animation.currentClip(), "");
    f.player.PlayAnimations({"idle", "jump", "wave"});
    EXPECT_EQ(f.animation.currentClip(), "idle");
    // idle ends at 1.0 s, jump at 1.5 s and wave at 1.75 s. The checks fall shortly after, at
    // 1.02, 1.52 and 1.82 s.
    w.RunSeconds(1.02);
    EXPECT_EQ(f.animation.currentClip(), "jump");
    w.RunSeconds(0.5);
    EXPECT_EQ(f.animation.currentClip(), "wave");
    w.RunSeconds(0.3);
    EXPECT_FALSE(f.animation.isPlaying());
}

TEST(SkeletalPlayersTest, LayersReachChildRenderersAndTheArmatureTotalTimeCounts) {
    HeadlessWorld w;
    Figure f = MakeFigure(w);
    auto& hat = w.Create("hat", f.animation.gameObject()).AddComponent<engine::SpriteRenderer>();
    f.player.UpdateLayer(42);
    EXPECT_EQ(f.animation.sortingOrder, 42);
    EXPECT_EQ(hat.sortingOrder, 42);

    engine::GameObject& curtain = w.Create("curtain");
    auto& armature = curtain.AddComponent<engine::ArmatureAnimation>();
    armature.clips = Clips();
    auto& player = curtain.AddComponent<DragonSpriteUI>();
    player.UpdateLayer(7);
    EXPECT_EQ(armature.sortingOrder, 7);
    double done = -1;
    // Three plays of 0.25 s make 0.75 s, and one callback marks the end of them all. The clock
    // still stands at 0 here.
    player.Play("wave", 3, [&] { done = w.time().time; });
    w.RunSeconds(1);
    EXPECT_NEAR(done, 0.75, 1.0 / 60 + 1e-6);
}

}  // namespace
}  // namespace kestova
