/*
 * Checks how a dotted line is laid out between corner points: where its segments sit, how they are
 * turned and which corners get a dot. Line() builds the component with sprites of a chosen width
 * and runs one frame, after which the tests read the point and angle lists and count the child
 * objects by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "meta/ContextMenuLine.h"
#include "tests/meta/MetaFixture.h"

namespace kestova {
namespace {

class ContextMenuLineTest : public testing::MetaTest {
protected:
    // A line whose segment sprite is `segmentWidth` wide, drawn on its first frame.
    ContextMenuLine& Line(float segmentWidth, std::vector<engine::Vec2> points) {
        engine::GameObject& go = world_->world().CreateObject("line");
        auto& line = go.AddComponent<ContextMenuLine>();
        auto texture = std::make_shared<engine::Texture>();
        line.Segment.asset = engine::Sprite::Create(texture, engine::Rect{0, 0, segmentWidth, 4});
        line.Dot.asset = engine::Sprite::Create(texture, engine::Rect{0, 0, 6, 6});
        line.Points = std::move(points);
        world_->RunFrames(1);
        return line;
    }
    // Dots are the children named "0", so this is how the tests count them. Children that are no
    // longer alive are left out.
    static int Named(ContextMenuLine& line, const std::string& name) {
        int n = 0;
        for (auto* child : line.transform().children())
            if (child->gameObject().name() == name && child->gameObject().IsAlive()) ++n;
        return n;
    }
};

TEST_F(ContextMenuLineTest, SegmentsSitAtEvenStepsBetweenTheCorners) {
    struct Case {
        const char* name;
        float length;  // in segment lengths
        std::vector<float> at;  // expected x of each segment
    };
    // The edge length in segment widths is rounded to n, and n - 1 segments divide the edge
    // evenly. For 2.6 widths of 10, n is 3, giving two segments at 26/3 and 52/3. For 2.5, n is 2,
    // giving one at 12.5; for 1.4, n is 1 and nothing is left to place.
    const Case cases[] = {
        {"2.4 lengths: one in the middle", 2.4f, {12}},
        {"2.6 lengths: thirds", 2.6f, {26.0f / 3, 52.0f / 3}},
        {"an exact half rounds down", 2.5f, {12.5f}},
        {"shorter than one and a half: none", 1.4f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& line = Line(10, {{0, 0}, {10 * c.length, 0}});
        ASSERT_EQ(line.pointList().size(), c.at.size());
        for (size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_NEAR(line.pointList()[i].x, c.at[i], 1e-3);
            EXPECT_EQ(line.angleList()[i], 0);
        }
        EXPECT_EQ(Named(line, "0"), 1);
    }
}

TEST_F(ContextMenuLineTest, ARisingLeftwardEdgeTurnsItsSegmentsAndDotsGoOnTheFirstCornersOnly) {
    auto& line = Line(10, {{0, 0}, {-30, 30}, {-30, 60}});
    ASSERT_FALSE(line.angleList().empty());
    // Leftward and up: the angle against (-1, 0) is 45 degrees, signed -1 x +1.
    EXPECT_NEAR(line.angleList().front(), -45, 1e-3);
    // Straight up has no rightward part either, so it is signed the same way.
    EXPECT_NEAR(line.angleList().back(), -90, 1e-3);
    // Three corners give two dots, because the last corner gets none.
    EXPECT_EQ(Named(line, "0"), 2);
    EXPECT_EQ(Named(line, "1"), 1);
    // The last child is a dot, so the dots are not all placed ahead of the segments.
    EXPECT_EQ(line.transform().children().back()->gameObject().name(), "0");
}

TEST_F(ContextMenuLineTest, ALineWithoutSegmentLengthDrawsOnlyItsDots) {
    // A sprite of width 0 gives no step to divide the edges by, so no segments are placed, yet the
    // dots still appear.
    auto& line = Line(0, {{0, 0}, {50, 0}, {50, 50}});
    EXPECT_TRUE(line.pointList().empty());
    EXPECT_EQ(Named(line, "0"), 2);
    // A single point has no edge and is also the last corner, so the line stays without children.
    auto& onePoint = Line(10, {{0, 0}});
    EXPECT_TRUE(onePoint.transform().children().empty());
}

TEST_F(ContextMenuLineTest, AVeryLongLineStopsAfterFiveHundredAndOneSegments) {
    // At width 1 either edge alone would take about 100000 segments. The limit holds for the whole
    // line, and both dots are still made after it is reached.
    auto& line = Line(1, {{0, 0}, {100000, 0}, {100000, 100000}});
    EXPECT_EQ(line.pointList().size(), 501u);
    EXPECT_EQ(Named(line, "0"), 2);
}

}  // namespace
}  // namespace kestova
