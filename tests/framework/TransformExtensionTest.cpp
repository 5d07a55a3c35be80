/*
 * Checks the helpers that look up, walk and animate transforms, each test building a small object
 * tree in a headless world. Lookup and tree results are read straight after the call. Animations
 * only advance while the world is stepped, so those tests start one, step or run the world past
 * its end, and compare the final pose, in some cases also the extreme reached on the way. The
 * curve and duration formulas are checked on their own as well, without stepping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "framework/TransformExtension.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::Vec3;

class TransformExtensionTest : public ::testing::Test {
protected:
    testing::HeadlessWorld w;
    // Declared after the world because it is constructed from it; members are destroyed in reverse
    // order, so it also goes first.
    engine::TweenRunner tweens{w.world()};
};

TEST_F(TransformExtensionTest, PathLookupsFindHiddenChildrenAndReportMissingOnes) {
    auto& root = w.Create("Root");
    auto& content = w.Create("Content", root);
    auto& title = w.Create("Title", content);
    title.AddComponent<engine::SpriteRenderer>();
    title.SetActive(false);
    w.Create("Plain", content);

    engine::SpriteRenderer* found = nullptr;
    // A path finds the component although Title is inactive, unlike the search below the root at
    // the end of this test.
    EXPECT_TRUE(TransformExtension::FindType(root.transform(), "Content/Title", found));
    EXPECT_NE(found, nullptr);
    int runs = 0;
    std::function<void(engine::SpriteRenderer&)> count = [&](engine::SpriteRenderer&) { ++runs; };
    EXPECT_FALSE(TransformExtension::FindType(root.transform(), "Missing/Title", count));
    // In the callback form the return value says whether the path exists, not whether the
    // component does: Plain has no renderer, so the result is true and the callback doesn't run.
    EXPECT_TRUE(TransformExtension::FindType(root.transform(), "Content/Plain", count));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(TransformExtension::FindType(root.transform(), "Content/Title", count));
    EXPECT_EQ(runs, 1);
    // The root has no renderer of its own. The earlier pointer is cleared on failure, so a caller
    // can't go on using a stale one.
    EXPECT_FALSE(TransformExtension::FindType(root.transform(), found));
    EXPECT_EQ(found, nullptr);
    // Inactive objects are skipped when searching below.
    EXPECT_FALSE(TransformExtension::FindTypeInChildren(root.transform(), found));
}

TEST_F(TransformExtensionTest, TreeWalksAndLayers) {
    auto& a = w.Create("A");
    auto& b = w.Create("B", a);
    auto& c = w.Create("C", b);
    auto& d = w.Create("D", a);
    EXPECT_TRUE(TransformExtension::GetAllChilds(c.transform()).empty());
    // Descendants come before their parent, and the starting transform is left out: C, then B,
    // then D.
    EXPECT_EQ(TransformExtension::GetAllChilds(a.transform()),
              (std::vector<engine::Transform*>{&c.transform(), &b.transform(), &d.transform()}));
    // The layer reaches the object and its direct children only; the grandchild C keeps 0.
    TransformExtension::UpdateVisableLayer(a.transform(), 5);
    EXPECT_EQ(a.layer(), 5);
    EXPECT_EQ(b.layer(), 5);
    EXPECT_EQ(c.layer(), 0);
    TransformExtension::DestroyChild(a.transform());
    w.Step();
    EXPECT_TRUE(TransformExtension::GetChilds(a.transform()).empty());
}

TEST_F(TransformExtensionTest, TwoPointCurvesBendAsDesigned) {
    struct Case {
        Vec3 start, end;
        bool towardsOrigin;
        Vec3 control;
    };
    // In each case the control point lies as far from the midpoint as start and end lie apart.
    // From (0, 0) to (3, 3) the midpoint is (1.5, 1.5) and the offset (-3, 3), at right angles to
    // the path. The vertical case bends along its own line instead: 2 + 4 = 6, beyond the end at
    // 4.
    const Case cases[] = {
        {{-2, 0}, {2, 0}, true, {0, -4}},
        {{0, 0}, {3, 3}, true, {-1.5f, 4.5f}},
        {{0, 0}, {0, 4}, false, {0, 6}},
    };
    for (const auto& c : cases) {
        const Vec3 got = TransformExtension::CurveControl(c.start, c.end, c.towardsOrigin);
        EXPECT_NEAR(got.x, c.control.x, 1e-4) << c.end.x << "," << c.end.y;
        EXPECT_NEAR(got.y, c.control.y, 1e-4) << c.end.x << "," << c.end.y;
    }
    // Time doesn't grow in proportion to distance: the first 7.5 units add 0.35 s to the base of
    // 0.5 s, and the next 22.5 add only another 0.35 s.
    EXPECT_FLOAT_EQ(TransformExtension::FlightSeconds({0, 0}, {30, 0}), 1.2f);
    EXPECT_FLOAT_EQ(TransformExtension::FlightSeconds({0, 0}, {7.5f, 0}), 0.85f);
    EXPECT_FLOAT_EQ(TransformExtension::FlightSeconds({0, 0}, {0, 0}), 0.5f);
}

TEST_F(TransformExtensionTest, AVerticalLocalCurveOvershootsThenSettles) {
    auto& piece = w.Create("Piece");
    // With the control point at y = 6, height follows 12t - 8t², which peaks at t = 0.75 with 9 -
    // 4.5 = 4.5 and ends at 4. The z of the target is ignored, so the piece stays in its plane.
    TransformExtension::DOLocalBeizer(piece.transform(), 1.f, Vec3{0, 4, 9});
    float highest = 0;
    for (int i = 0; i < 70; ++i) {
        w.Step();
        highest = std::max(highest, piece.transform().localPosition().y);
    }
    EXPECT_NEAR(highest, 4.5f, 0.05f);
    EXPECT_NEAR(piece.transform().localPosition().y, 4.f, 1e-4);
    EXPECT_FLOAT_EQ(piece.transform().localPosition().z, 0.f);
}

TEST_F(TransformExtensionTest, AShakeSwingsWithinItsStrengthAndReturns) {
    auto& piece = w.Create("Piece");
    // A start angle other than 0 shows that the swing is added to the existing rotation and that
    // the end returns to it, not to zero.
    piece.transform().SetLocalEulerAngles({0, 0, 30});
    TransformExtension::DOShakeRotateZ(piece.transform(), 15, 4, 1);
    float widest = 0;
    for (int i = 0; i < 70; ++i) {
        w.Step();
        widest = std::max(widest, std::abs(piece.transform().localEulerAngles().z - 30));
    }
    EXPECT_LE(widest, 15.001f);
    // The lower bound makes sure the shake really swings close to its full strength; a piece that
    // never moved would pass the upper bound.
    EXPECT_GT(widest, 14.f);
    EXPECT_NEAR(piece.transform().localEulerAngles().z, 30, 1e-3);
}

TEST_F(TransformExtensionTest, SqueezesAndScaleSequencesEndWhereTheyShould) {
    auto& piece = w.Create("Piece");
    auto seq = TransformExtension::DOBreathe(piece.transform());
    EXPECT_NEAR(seq.Duration(), 0.3, 1e-6);
    w.RunSeconds(0.35);
    EXPECT_FLOAT_EQ(piece.transform().localScale().x, 1.f);
    TransformExtension::DOScale(piece.transform(), 0.f, 1.2f, 0.2f, 1.f, 0.1f);
    // The start value is applied by the call itself, before any step, so the object never shows a
    // frame at its old scale. The two parts then take 0.2 + 0.1 = 0.3 s, within the 0.35 s run
    // below.
    EXPECT_FLOAT_EQ(piece.transform().localScale().x, 0.f);
    w.RunSeconds(0.35);
    EXPECT_FLOAT_EQ(piece.transform().localScale().y, 1.f);
}

TEST_F(TransformExtensionTest, OneShotEffectsAreDestroyedAfterTheirLongestSystem) {
    auto& once = w.Create("Once");
    w.Create("a", once).AddComponent<engine::ParticleSystem>().duration = 0.5f;
    w.Create("b", once).AddComponent<engine::ParticleSystem>().duration = 1.0f;
    auto& looping = w.Create("Looping");
    w.Create("c", looping).AddComponent<engine::ParticleSystem>().looping = true;
    TransformExtension::DOBreatheY(once.transform());
    // The delay is the longest duration found among the children, 1.0 s and not 0.5 s, so the
    // object still lives at 0.9 s and is gone by 1.1 s. A looping system has no end, and its
    // object is kept.
    ParticleSystemExtension::DestoryParticleSystem(once.transform());
    ParticleSystemExtension::DestoryParticleSystem(looping.transform());
    // The plain references can't be used once an object is destroyed; the handles can still be
    // asked whether it lives.
    engine::Handle<engine::GameObject> onceAlive(once), loopingAlive(looping);
    w.RunSeconds(0.9);
    EXPECT_TRUE(onceAlive);
    w.RunSeconds(0.2);
    EXPECT_FALSE(onceAlive);
    EXPECT_TRUE(loopingAlive);
}

}  // namespace
}  // namespace kestova
