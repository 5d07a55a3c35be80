/*
 * Checks what the engine promises about random draws: a seed fixes the whole sequence, integer
 * ranges exclude their maximum, floats stay in bounds, and GUIDs are well formed and distinct.
 * Tests of a single generator build a Random from a fixed seed, so a failure repeats exactly on
 * the next run. The last test goes through HeadlessWorld instead, because keeping the two streams
 * apart is the world's job and not a generator's.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

TEST(RandomTest, SameSeedSameSequenceAndTheSequenceIsStable) {
    Random a(42), b(42), c(43);
    std::vector<uint64_t> sa, sb, sc;
    for (int i = 0; i < 16; ++i) {
        sa.push_back(a.NextU64());
        sb.push_back(b.NextU64());
        sc.push_back(c.NextU64());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Saved replays depend on these draws never changing between builds.
    Random golden(1);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(golden.Range(0, 100));
    // Comparing two generators cannot notice a new algorithm, since both would change together;
    // these literals can.
    EXPECT_EQ(draws, (std::vector<int>{70, 52, 57, 39, 69, 14}));
}

struct RangeCase {
    int min, max;
};

class IntRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(IntRangeTest, CoversEveryValueAndNeverTheExclusiveMax) {
    auto [lo, hi] = GetParam();
    Random r(7);
    std::set<int> seen;
    // With 100 values the chance that 4000 draws miss a given one is about 0.99^4000, far below
    // one in a billion.
    for (int i = 0; i < 4000; ++i) {
        int v = r.Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seen.insert(v);
    }
    // Each value was already checked against the bounds, so a full count means no gaps: {-5, 5}
    // must yield 10 distinct values.
    EXPECT_EQ(int(seen.size()), hi - lo);
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntRangeTest,
                         ::testing::Values(RangeCase{0, 2}, RangeCase{1, 4}, RangeCase{0, 100},
                                           RangeCase{-5, 5}, RangeCase{7, 8}));

TEST(RandomTest, EmptyIntRangeGivesTheMinimum) {
    Random r(1);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A reversed range counts as empty too and gives its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    // The width of this range is 2^32 - 1, which does not fit in a signed 32-bit int.
    EXPECT_GE(r.Range(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(RandomTest, FloatsStayInRange) {
    Random r(3);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        float f = r.Range(0.02f, 0.1f);
        ASSERT_GE(f, 0.02f);
        // Unlike the integer overload, a float equal to the maximum is accepted.
        ASSERT_LE(f, 0.1f);
        sum += v;
    }
    // The standard error of this mean is about 0.003, so the tolerance is wide but still catches a
    // skewed draw.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(RandomTest, GuidsAreVersion4LowerCaseAndDistinct) {
    Random r(9);
    // 8-4-4-4-12 lower-case hex, version nibble 4, variant 8..b.
    auto wellFormed = [](const std::string& g) {
        for (size_t i = 0; i < g.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            bool hex = (g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f');
            if (dash ? g[i] != '-' : !hex) return false;
        }
        return g[14] == '4' && std::string_view("89ab").find(g[19]) != std::string_view::npos;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        std::string g = r.NewGuid();
        // The length comes first because wellFormed reads up to index 19 without checking it.
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(wellFormed(g)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(RandomTest, VisualStreamNeverShiftsThePlayStream) {
    kestova::testing::HeadlessWorld quiet(77), busy(77);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) {
        a.push_back(quiet.world().random().Range(0, 1000));
        // The extra visual draws vary from 0 to 3 per round, 73 in all, so a shared stream would
        // soon drive the two lists apart.
        for (int k = 0; k < i % 4; ++k) busy.world().visualRandom().Value();  // shakes, particles
        b.push_back(busy.world().random().Range(0, 1000));
    }
    EXPECT_EQ(a, b);
    kestova::testing::HeadlessWorld other(77);
    // The visual stream must not simply repeat the sequence that the bare world seed gives.
    EXPECT_NE(other.world().visualRandom().NextU64(), Random(77).NextU64());
}

}  // namespace
