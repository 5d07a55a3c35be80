/*
 * Checks where transforms end up in the world and that the world matrices they keep stay correct.
 * The first tests work out placement under a moved, turned and scaled parent and across a change
 * of parent. The math tests compare bits rather than rounded values, since a different rounding
 * would change later results. The kept-matrix cases read the matrices first, make one change
 * somewhere in a chain of three objects, and compare the result with one composed again from the
 * local matrices. The last tests cover the list of children and the matrix inverse.
 */
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;

namespace {

// Compares each axis with a fixed tolerance of 1e-4, for values that pass through sines, cosines
// and divisions and so can't be expected to match exactly.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The parent applies scale, then rotation, then translation, and the numbers are chosen so that
// another order gives another result.
TEST(TransformTest, WorldPlacementComposesParentTranslationRotationAndScale) {
    HeadlessWorld h;
    auto& p = h.Create("p");
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalEulerAngles({0, 0, 90});
    p.transform().SetLocalScale({2, 2, 1});
    auto& c = h.Create("c", p);
    c.transform().SetLocalPosition({1, 0, 0});
    // (1, 0, 0) scaled by 2 is (2, 0, 0), turned by 90 degrees is (0, 2, 0), and moved by the
    // parent is (10, 2, 0).
    ExpectNear(c.transform().position(), {10, 2, 0});  // rotated +90 about z, scaled by 2
    ExpectNear(c.transform().lossyScale(), {2, 2, 1});
    ExpectNear(c.transform().InverseTransformPoint(c.transform().position()), {0, 0, 0});

    // The setter runs the same steps backwards: less the parent's position this is (0, 4, 0),
    // turned back it is (4, 0, 0), and halved it is (2, 0, 0).
    c.transform().SetPosition({10, 4, 0});
    ExpectNear(c.transform().localPosition(), {2, 0, 0});
}

// Angles are not wrapped into one turn, so code that counts whole turns can read them back.
TEST(TransformTest, EulerAnglesAreStoredAsGiven) {
    HeadlessWorld h;
    auto& p = h.Create("p");
    p.transform().SetLocalEulerAngles({0, 0, 270});
    auto& c = h.Create("c", p);
    c.transform().SetLocalEulerAngles({0, 0, 720});
    EXPECT_EQ(c.transform().localEulerAngles(), Vec3(0, 0, 720));
    // World angles are the sum up the chain, here 270 + 720.
    EXPECT_FLOAT_EQ(c.transform().eulerAngles().z, 990);
    // The setter subtracts the parent's angle: 90 - 270 = -180, again not wrapped.
    c.transform().SetEulerAngles({0, 0, 90});
    EXPECT_FLOAT_EQ(c.transform().localEulerAngles().z, -180);
}

// What a change of parent should leave behind, in both local and world terms, so each mode shows
// what it keeps and what it changes.
struct ParentCase {
    const char* name;
    bool worldPositionStays;
    Vec3 expectLocal;
    Vec3 expectWorld;
    float expectLocalZ;
    Vec3 expectLocalScale;
};

class SetParentTest : public ::testing::TestWithParam<ParentCase> {};

// Moves a child from a shifted parent to one that is shifted, turned by 90 degrees and scaled by
// 2, so position, angle and scale all need converting.
TEST_P(SetParentTest, KeepsWorldOrLocalPlacement) {
    const ParentCase& pc = GetParam();
    HeadlessWorld h;
    auto& from = h.Create("from");
    from.transform().SetLocalPosition({5, 5, 0});
    auto& to = h.Create("to");
    to.transform().SetLocalPosition({1, 1, 0});
    to.transform().SetLocalEulerAngles({0, 0, 90});
    to.transform().SetLocalScale({2, 2, 2});
    auto& c = h.Create("c", from);
    c.transform().SetLocalPosition({1, 0, 0});
    c.transform().SetLocalEulerAngles({0, 0, 30});

    // Before this the child is at world (6, 5, 0). Keeping the world: less the new parent's
    // position it is (5, 4, 0), turned back (4, -5, 0), halved (2, -2.5, 0), with angle 30 - 90 =
    // -60 and scale 0.5. Keeping the local (1, 0, 0) instead puts it at world (1, 3, 0).
    c.transform().SetParent(&to.transform(), pc.worldPositionStays);
    EXPECT_EQ(c.transform().parent(), &to.transform());
    ExpectNear(c.transform().localPosition(), pc.expectLocal);
    ExpectNear(c.transform().position(), pc.expectWorld);
    EXPECT_NEAR(c.transform().localEulerAngles().z, pc.expectLocalZ, 1e-4f);
    ExpectNear(c.transform().localScale(), pc.expectLocalScale);
    // The child must appear under its new parent and be gone from the old one's list.
    EXPECT_EQ(to.transform().GetChild(0), &c.transform());
    EXPECT_EQ(from.transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SetParentTest,
    ::testing::Values(ParentCase{"keepWorld", true, {2, -2.5f, 0}, {6, 5, 0}, -60, {0.5f, 0.5f, 0.5f}},
                      ParentCase{"keepLocal", false, {1, 0, 0}, {1, 3, 0}, 30, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A parent turned about x on either side means the angle sum no longer carries the world rotation.
TEST(TransformTest, KeepingWorldPlacementAcrossAParentThatTurnsOffZ) {
    // Turns for the old and the new parent; every case has at least one turn about an axis other
    // than z.
    struct Case {
        const char* name;
        Vec3 fromTurn, toTurn;
    };
    const Case cases[] = {{"intoTiltedParent", {0, 0, 20}, {90, 0, 0}},
                          {"outOfTiltedParent", {0, 40, 0}, {0, 0, 45}},
                          {"bothTilted", {30, 0, 0}, {0, 60, 10}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HeadlessWorld h;
        auto& from = h.Create("from");
        from.transform().SetLocalEulerAngles(k.fromTurn);
        auto& to = h.Create("to");
        to.transform().SetLocalPosition({1, 2, 3});
        to.transform().SetLocalEulerAngles(k.toTurn);
        auto& c = h.Create("c", from);
        c.transform().SetLocalPosition({1, 0, 0});
        c.transform().SetLocalEulerAngles({0, 0, 30});
        // Two turned axes pin down the rotation without going through angles, which can differ for
        // the same rotation. They are read before the move as the values to keep.
        const Vec3 right = c.transform().TransformVector({1, 0, 0});
        const Vec3 up = c.transform().TransformVector({0, 1, 0});
        const Vec3 at = c.transform().position();

        c.transform().SetParent(&to.transform(), true);
        ExpectNear(c.transform().position(), at);
        ExpectNear(c.transform().TransformVector({1, 0, 0}), right);
        ExpectNear(c.transform().TransformVector({0, 1, 0}), up);
    }
}

// Turns about z alone must give exactly what multiplying the y, x and z rotations in that order
// gives, whatever path FromEuler takes to get there.
TEST(TransformTest, TurningAboutZAloneGivesTheFullProductBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Includes signed zeros, angles beyond a full turn, tiny and huge values and NaN, where a
    // shorter calculation could most easily differ from the full one.
    const float angles[] = {0.f, -0.f, 30, -30, 90, 180, -180, 270, 359.9f, 720, -1e-30f, 1e-30f, 1e7f, nan};
    // Compares the raw bits because == would treat 0 and -0 as equal and NaN as different from
    // itself.
    auto bits = [](Quat q) {
        return std::array{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                          std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
    };
    for (float z : angles) {
        // A negative zero compares equal to zero, so a check for "no turn about x or y" accepts it
        // too, and the signs in the result must still match the full product.
        for (Vec3 d : {Vec3{0, 0, z}, Vec3{-0.f, 0, z}, Vec3{0, -0.f, z}}) {
            SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << z);
            const Quat full = Quat::AngleAxis(d.y, {0, 1, 0}) * Quat::AngleAxis(d.x, {1, 0, 0}) *
                              Quat::AngleAxis(d.z, {0, 0, 1});
            EXPECT_EQ(bits(Quat::FromEuler(d)), bits(full));
        }
    }
}

// Kept world matrices feed the golden traces, so a product must round exactly as the plain sum
// from zero in k order does, signed zeros included.
TEST(TransformTest, MatrixProductRoundsAsTheSumInOrder) {
    Mat4 negativeZeros = Mat4::TRS({-0.f, 0, -0.f}, Quat::FromEuler({0, 0, 180}), {-1, 1, 1});
    // Index 3 is the last row of the first column, as elements are stored column by column.
    negativeZeros.m[3] = -0.f;
    const Mat4 samples[] = {Mat4::TRS({1e-7f, 3, -2}, Quat::FromEuler({10, 20, 30}), {2, 3, 4}),
                            Mat4::TRS({1e7f, -1e-7f, 0}, Quat::FromEuler({0, 0, 33.3f}), {0.1f, 0.1f, 1}),
                            Mat4::TRS({0.3f, 0.7f, 0}, Quat::FromEuler({90, 0, 0}), {1, -0.f, 1}),
                            negativeZeros};
    for (const Mat4& a : samples) {
        for (const Mat4& b : samples) {
            const Mat4 product = a * b;
            for (int c = 0; c < 4; ++c) {
                for (int row = 0; row < 4; ++row) {
                    // Starting from positive zero matters: 0 + -0 gives 0, whereas starting from
                    // the first product could leave -0.
                    float sum = 0;
                    // Row of a times column of b, with k rising from 0 to 3; adding in another
                    // order can change the last bit.
                    for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(product.m[c * 4 + row]),
                              std::bit_cast<std::uint32_t>(sum))
                        << "column " << c << " row " << row;
                }
            }
        }
    }
}

// The world matrix composed afresh from the local ones, root first, as a kept one must equal it.
Mat4 Composed(const Transform& t) {
    // Stops at the object without a parent. Multiplying from there down gives the same grouping as
    // a kept chain, which lets the test compare without a tolerance.
    return t.parent() ? Composed(*t.parent()) * t.localMatrix() : t.localMatrix();
}

// A change to make in the test's small scene. The lambdas capture nothing, so they fit a plain
// function pointer.
struct MoveCase {
    const char* name;
    void (*move)(Transform& grand, Transform& parent, Transform& child, Transform& other);
};

class KeptMatrixTest : public ::testing::TestWithParam<MoveCase> {};

// After the move, the child's matrix must match one composed afresh, whichever object in its chain
// was changed.
TEST_P(KeptMatrixTest, FollowsEveryChangeAboveOrAtTheTransform) {
    HeadlessWorld h;
    auto& grand = h.Create("grand");
    grand.transform().SetLocalPosition({3, 1, 0});
    auto& parent = h.Create("parent", grand);
    parent.transform().SetLocalEulerAngles({0, 0, 30});
    auto& child = h.Create("child", parent);
    child.transform().SetLocalPosition({1, 2, 0});
    auto& other = h.Create("other");
    other.transform().SetLocalScale({2, 2, 1});
    Transform& c = child.transform();
    // Reading them first keeps the matrices of the whole chain.
    (void)c.position(), (void)c.worldToLocal(), (void)other.transform().worldToLocal();

    GetParam().move(grand.transform(), parent.transform(), c, other.transform());
    // Composed from the local matrices as they are after the move, so it doesn't depend on any
    // kept world matrix.
    const Mat4 expected = Composed(c);
    const Mat4 kept = c.localToWorld();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kept.m[i], expected.m[i]) << "element " << i;
    // Goes to world space and back, which fails if the kept inverse was left behind when the
    // forward matrix was renewed.
    ExpectNear(c.InverseTransformPoint(c.TransformPoint({4, 5, 0})), {4, 5, 0});
    // The case that moves the child to the root leaves it without a parent, so there is nothing to
    // multiply by.
    if (Transform* up = c.parent()) ExpectNear(c.position(), Composed(*up).MultiplyPoint(c.localPosition()));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, KeptMatrixTest,
    ::testing::Values(MoveCase{"grandMoves",
                               [](Transform& g, Transform&, Transform&, Transform&) {
                                   g.SetLocalPosition({7, 0, 0});
                               }},
                      MoveCase{"grandTurns",
                               [](Transform& g, Transform&, Transform&, Transform&) {
                                   g.SetLocalEulerAngles({0, 0, 90});
                               }},
                      MoveCase{"grandScales",
                               [](Transform& g, Transform&, Transform&, Transform&) {
                                   g.SetLocalScale({3, 1, 1});
                               }},
                      // One lane alone: a set that compares only part of the value drops the change or keeps a stale matrix.
                      MoveCase{"grandMovesInDepthAlone",
                               [](Transform& g, Transform&, Transform&, Transform&) {
                                   // x and y repeat the starting (3, 1, 0), so z alone differs.
                                   g.SetLocalPosition({3, 1, 5});
                                   EXPECT_EQ(g.localPosition().z, 5);
                               }},
                      MoveCase{"parentTurnsAboutXAlone",
                               [](Transform&, Transform& p, Transform&, Transform&) {
                                   // The 30 degrees about z are those set at the start, so x alone
                                   // changes.
                                   p.SetLocalEulerAngles({20, 0, 30});
                                   EXPECT_EQ(p.localEulerAngles().x, 20);
                               }},
                      MoveCase{"grandScalesInDepthAlone",
                               [](Transform& g, Transform&, Transform&, Transform&) {
                                   g.SetLocalScale({1, 1, 4});
                                   EXPECT_EQ(g.localScale().z, 4);
                               }},
                      MoveCase{"parentPlacedInWorld",
                               [](Transform&, Transform& p, Transform&, Transform&) {
                                   p.SetPosition({-2, 4, 0});
                               }},
                      MoveCase{"parentTurnedInWorld",
                               [](Transform&, Transform& p, Transform&, Transform&) {
                                   p.SetEulerAngles({0, 0, 45});
                               }},
                      MoveCase{"childMoves",
                               [](Transform&, Transform&, Transform& c, Transform&) {
                                   c.SetLocalPosition({0, 9, 0});
                               }},
                      MoveCase{"parentReparentedKeepingWorld", [](Transform&, Transform& p, Transform&,
                                                                  Transform& o) { p.SetParent(&o, true); }},
                      MoveCase{"parentReparentedKeepingLocal", [](Transform&, Transform& p, Transform&,
                                                                  Transform& o) { p.SetParent(&o, false); }},
                      MoveCase{"newParentMovesAfterward",
                               [](Transform&, Transform&, Transform& c, Transform& o) {
                                   // Reading the position after the change of parent keeps a
                                   // matrix again, this time under the new parent. The move that
                                   // follows has to reach the child through the new link.
                                   c.SetParent(&o, false);
                                   (void)c.position();
                                   o.SetLocalPosition({0, -6, 0});
                               }},
                      MoveCase{"childToTheRoot", [](Transform&, Transform&, Transform& c,
                                                    Transform&) { c.SetParent(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Children joining one at a time, made under the parent or moved under it, keep the order they came in,
// and the first few go into the list's first allocation rather than one more at each doubling.
TEST(TransformTest, ChildrenJoiningOneByOneKeepTheirOrderInOneList) {
    // Runs once with children made directly under the parent and once with children made as roots
    // and then moved, since both ways add to the same list.
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved under" : "made under");
        HeadlessWorld h;
        auto& p = h.Create("p");
        std::vector<Transform*> joined;
        Transform* const* first = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto& c = moved ? h.Create("c") : h.Create("c", p);
            if (moved) c.transform().SetParent(&p.transform());
            joined.push_back(&c.transform());
            // Remembers where the list lies after the first child. A list that grew again for the
            // second, third or fourth would have moved, and the address would differ.
            if (i == 0) first = p.transform().children().data();
            EXPECT_EQ(p.transform().children().data(), first) << "child " << i;
        }
        EXPECT_EQ(p.transform().children(), joined);
    }
}

// Uses a turn about all three axes and a different scale on each, so a swapped row or a wrongly
// divided scale can't cancel out.
TEST(TransformTest, MatrixInverseUndoesTrs) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::FromEuler({10, 20, 30}), {2, 3, 4});
    Mat4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    // The angles come back as given because x is far from 90 degrees; there the y and z turns
    // share one axis and can't be told apart.
    Vec3 e = Quat::FromEuler({10, 20, 30}).ToEuler();
    ExpectNear(e, {10, 20, 30});
}

}  // namespace
