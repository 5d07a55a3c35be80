/*
 * Checks the interface's arithmetic without a scene: rectangles from anchors, layout groups and
 * grids, the screen scale factor, and image meshes. The tests pass plain settings to free
 * functions and compare the results with numbers worked out by hand. Rectangles and meshes have y
 * upwards, while layout placements count down from the group's top left corner. Some tests change
 * one settings object step by step, so later cases inherit what earlier ones set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/ImageMesh.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/RectGeometry.h"
#include "engine/ui/ScalerMath.h"

namespace engine::ui {
namespace {

// The size is the anchors' span of the parent plus sizeDelta, and the rectangle is given relative
// to its own pivot. The inset case has 400 - 20 = 380 of width, so it starts at -0.5 * 380 = -190.
// PivotInParent is the anchor point plus anchoredPosition: the top-left case gives -200 + 5 and
// 100 - 5.
TEST(RectGeometryTest, AnchorsPivotAndSizeDeltaGiveTheRect) {
    const Rect parent{-200, -100, 400, 200};
    struct Case {
        RectData data;
        Rect rect;
        Vec2 pivot;
    };
    const std::vector<Case> cases = {
        // Centred, fixed size.
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}}, {-50, -25, 100, 50}, {10, 20}},
        // Stretched over the parent with a 10-unit inset on each side.
        {{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {-190, -90, 380, 180}, {0, 0}},
        // Top-left anchor, top-left pivot.
        {{{0, 1}, {0, 1}, {0, 1}, {5, -5}, {30, 40}}, {0, -40, 30, 40}, {-195, 95}},
        // Stretched horizontally along the bottom edge, pivot at the bottom.
        {{{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 16}}, {-200, 0, 400, 16}, {0, -92}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalRect(c.data, parent), c.rect);
        EXPECT_EQ(PivotInParent(c.data, parent), c.pivot);
    }
}

TEST(RectGeometryTest, SizeSettersKeepOrChangeAnchors) {
    const Rect parent{0, 0, 400, 200};
    RectData d;
    d.anchorMin = {0.25f, 0};
    d.anchorMax = {0.75f, 1};
    // The anchors span half the parent, 200 units, so sizeDelta has to supply the other 100.
    SetSizeWithCurrentAnchors(d, Axis::Horizontal, 300, parent);
    EXPECT_FLOAT_EQ(LocalRect(d, parent).width, 300);
    EXPECT_FLOAT_EQ(d.sizeDelta.x, 100);

    RectData e;
    SetInsetAndSizeFromParentEdge(e, RectEdge::Top, 10, 50);
    Rect r = LocalRect(e, parent);
    Vec2 p = PivotInParent(e, parent);
    // The pivot's place plus the rectangle's top gives the top edge in the parent: 200 - 10 = 190.
    EXPECT_FLOAT_EQ(p.y + r.yMax(), 190);
    EXPECT_FLOAT_EQ(r.height, 50);
    SetInsetAndSizeFromParentEdge(e, RectEdge::Left, 20, 60);
    EXPECT_FLOAT_EQ(PivotInParent(e, parent).x + LocalRect(e, parent).x, 20);
}

// Sizes come as minimum, preferred and flexible, for the width and then the height. The current
// size counts where the group does not control its children.
LayoutChild Child(float minW, float prefW, float flexW, float minH, float prefH, float flexH,
                  Vec2 current = {}) {
    return {{minW, prefW, flexW}, {minH, prefH, flexH}, current};
}

TEST(LayoutMathTest, HorizontalGroupSharesWidthByMinPreferredAndFlexible) {
    LinearLayoutSettings s;
    s.padding = {10, 10, 5, 5};
    s.spacing = 10;
    s.controlChildWidth = s.controlChildHeight = true;
    s.forceExpandWidth = s.forceExpandHeight = false;
    std::vector<LayoutChild> kids = {Child(20, 50, 0, 10, 30, 0), Child(20, 50, 1, 10, 30, 1)};

    // Room for everything preferred plus 40: the flexible child takes it all.
    auto roomy = LayoutLinear({170, 60}, kids, s, true);
    // Inside the padding and the gap there are 170 - 20 - 10 = 140 units. The preferred widths use
    // 100, and the 40 left go to the second child: 50 + 40 = 90. Only that child is flexible in
    // height, so it fills the 50 available while the first stays at 30.
    EXPECT_EQ(roomy[0], (LayoutPlacement{10, 5, 50, 30}));
    EXPECT_EQ(roomy[1], (LayoutPlacement{70, 5, 90, 50}));

    // Halfway between min and preferred.
    auto tight = LayoutLinear({100, 60}, kids, s, true);
    // Now 70 units are left for a minimum of 40 and a preferred 100. That is (70 - 40) / 60 = 0.5
    // of the way, so each child gets 20 + 0.5 * 30 = 35.
    EXPECT_FLOAT_EQ(tight[0].width, 35);
    EXPECT_FLOAT_EQ(tight[1].x, 55);

    // Forced expansion gives both children a flexible share; without control they keep their size.
    s.forceExpandWidth = true;
    s.controlChildWidth = false;
    s.childAlignment = TextAnchor::UpperCenter;
    kids = {Child(0, 0, 0, 0, 0, 0, {30, 20}), Child(0, 0, 0, 0, 0, 0, {30, 20})};
    auto expanded = LayoutLinear({170, 60}, kids, s, true);
    EXPECT_FLOAT_EQ(expanded[0].width, 30);
    // Each child gets a slot of 140 / 2 = 70 units but stays 30 wide, so centring puts it 20 into
    // its slot.
    EXPECT_FLOAT_EQ(expanded[0].x, 10 + (70 - 30) / 2.f);
    EXPECT_FLOAT_EQ(expanded[1].x, 90 + (70 - 30) / 2.f);

    LayoutSizes w = LinearGroupSizes(kids, s, true, Axis::Horizontal);
    EXPECT_FLOAT_EQ(w.preferred, 10 + 30 + 10 + 30 + 10);
}

TEST(LayoutMathTest, VerticalGroupAlignsTheBlockWhenNothingIsFlexible) {
    LinearLayoutSettings s;
    s.spacing = 4;
    s.controlChildWidth = s.controlChildHeight = true;
    s.forceExpandWidth = false;
    s.forceExpandHeight = false;
    s.childAlignment = TextAnchor::LowerRight;
    std::vector<LayoutChild> kids = {Child(0, 40, 0, 0, 20, 0), Child(0, 60, 0, 0, 30, 0)};
    auto placed = LayoutLinear({100, 100}, kids, s, false);
    // The block is 20 + 4 + 30 = 54 high, so aligning it to the bottom leaves 46 above. Each child
    // is set against the right edge on its own: 100 - 40 = 60 and 100 - 60 = 40.
    EXPECT_EQ(placed[0], (LayoutPlacement{60, 46, 40, 20}));
    EXPECT_EQ(placed[1], (LayoutPlacement{40, 70, 60, 30}));
    LayoutSizes h = LinearGroupSizes(kids, s, false, Axis::Vertical);
    EXPECT_FLOAT_EQ(h.preferred, 54);
    // Across the group's direction the widest child counts, not the sum.
    EXPECT_FLOAT_EQ(LinearGroupSizes(kids, s, false, Axis::Horizontal).preferred, 60);
}

TEST(LayoutMathTest, GridFillsRowsFromTheStartCorner) {
    GridLayoutSettings s;
    s.cellSize = {50, 40};
    s.spacing = {10, 5};
    s.padding = {5, 5, 5, 5};
    // Inside the padding are 170 units. Three cells and two gaps need exactly 3 * 50 + 2 * 10 =
    // 170, so the fourth cell starts a new row at 5 + 40 + 5 = 50.
    auto placed = LayoutGrid({180, 200}, 5, s);  // three columns fit
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[0], (LayoutPlacement{5, 5, 50, 40}));
    EXPECT_EQ(placed[2], (LayoutPlacement{125, 5, 50, 40}));
    EXPECT_EQ(placed[3], (LayoutPlacement{5, 50, 50, 40}));

    s.startCorner = GridCorner::LowerRight;
    s.constraint = GridConstraint::FixedColumnCount;
    s.constraintCount = 2;
    s.childAlignment = TextAnchor::MiddleCenter;
    auto corner = LayoutGrid({180, 200}, 3, s);
    // A 2 x 2 block of 110 x 85 centred in the 170 x 190 inside the padding starts at (35, 57.5).
    EXPECT_EQ(corner[0], (LayoutPlacement{95, 102.5f, 50, 40}));
    // Filling starts at the lower right and goes left, then up: the first cell is at 35 + 60 = 95
    // and 57.5 + 45 = 102.5, and the third sits above it.
    EXPECT_EQ(corner[1], (LayoutPlacement{35, 102.5f, 50, 40}));
    EXPECT_EQ(corner[2], (LayoutPlacement{95, 57.5f, 50, 40}));

    s.startAxisHorizontal = false;
    s.startCorner = GridCorner::UpperLeft;
    s.constraint = GridConstraint::FixedRowCount;
    s.childAlignment = TextAnchor::UpperLeft;
    // The count of 2 set earlier now limits rows. Cells fill downwards, so the second is below the
    // first and the third opens a column at 5 + 50 + 10 = 65.
    auto columns = LayoutGrid({180, 200}, 3, s);
    EXPECT_EQ(columns[1], (LayoutPlacement{5, 50, 50, 40}));
    EXPECT_EQ(columns[2], (LayoutPlacement{65, 5, 50, 40}));

    GridLayoutSettings flexible;
    flexible.cellSize = {50, 40};
    EXPECT_FLOAT_EQ(GridGroupSizes(5, flexible, Axis::Horizontal, 0).preferred, 150);  // ceil(sqrt 5) columns
    // Two cells of 50 fit in a width of 100, so five cells need three rows of 40.
    EXPECT_FLOAT_EQ(GridGroupSizes(5, flexible, Axis::Vertical, 100).preferred, 120);  // 2 per row
}

TEST(ScalerMathTest, ScaleWithScreenSize) {
    ScalerSettings s;
    struct Case {
        Vec2 screen;
        float match;
        ScreenMatchMode mode;
        float factor;
    };
    // The width and height ratios to 1920 x 1080 are blended by powers, not by a plain mean: 3840
    // x 540 gives 2 and 0.5, which at a match of 0.5 cancel to 1 where a mean would give 1.25.
    // Expand takes the smaller ratio and Shrink the larger.
    const std::vector<Case> cases = {
        {{1920, 1080}, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
        {{960, 1080}, 0, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {{960, 1080}, 1, ScreenMatchMode::MatchWidthOrHeight, 1},
        {{3840, 540}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},
        {{1280, 1440}, 0, ScreenMatchMode::Expand, 2 / 3.f},
        {{1280, 1440}, 0, ScreenMatchMode::Shrink, 4 / 3.f},
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(ComputeScaleFactor(s, c.screen), c.factor, 1e-5) << c.screen.x << "x" << c.screen.y;
    }
    s.scaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    // In this mode the screen size plays no part.
    EXPECT_FLOAT_EQ(ComputeScaleFactor(s, {100, 100}), 2);
}

// Adds up half the cross product of each triangle. The absolute value makes the winding
// irrelevant, and overlapping triangles count twice, so a mesh that covers a spot twice shows as
// too large.
float Area(const UiMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
             r = m.vertices[m.indices[i + 2]].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

TEST(ImageMeshTest, FillAmountsCoverTheirShareOfTheRect) {
    const Rect square{-50, -50, 100, 100};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float share;
    };
    // The radial amounts are chosen where the share of the angle equals the share of the square's
    // area, which is not so in general. For instance 0.625 of a full turn is 225 degrees, five of
    // the eight equal triangles around the centre. The last two cases cover an empty fill and an
    // amount above 1, which is held at 1.
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0, 0.25f, 0.25f},
        {FillMethod::Horizontal, 1, 0.6f, 0.6f},
        {FillMethod::Vertical, 0, 0.3f, 0.3f},
        {FillMethod::Radial360, 0, 0.25f, 0.25f},
        {FillMethod::Radial360, 2, 0.625f, 0.625f},
        {FillMethod::Radial360, 1, 1, 1},
        {FillMethod::Radial180, 0, 0.5f, 0.5f},
        {FillMethod::Radial90, 3, 0.5f, 0.5f},
        {FillMethod::Radial90, 0, 1, 1},
        {FillMethod::Radial360, 0, 0, 0},
        {FillMethod::Horizontal, 0, 1.5f, 1},
    };
    for (const Case& c : cases) {
        ImageGeometry g;
        g.type = ImageType::Filled;
        g.fillMethod = c.method;
        g.fillOrigin = c.origin;
        g.fillAmount = c.amount;
        UiMesh m;
        BuildImageMesh(m, square, g, {});
        EXPECT_NEAR(Area(m), c.share * 10000, 1)
            << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
}

TEST(ImageMeshTest, HorizontalFillFromTheRightCropsTexture) {
    ImageGeometry g;
    g.type = ImageType::Filled;
    g.fillMethod = FillMethod::Horizontal;
    g.fillOrigin = 1;
    g.fillAmount = 0.25f;
    UiMesh m;
    BuildImageMesh(m, {0, 0, 200, 10}, g, {});
    ASSERT_EQ(m.vertices.size(), 4u);
    // A quarter of 200 is 50, so the fill runs from 150 to 200 and the texture starts at 0.75. The
    // image is cropped, not squeezed.
    EXPECT_FLOAT_EQ(m.vertices[0].position.x, 150);
    EXPECT_FLOAT_EQ(m.vertices[0].uv.x, 0.75f);
}

TEST(ImageMeshTest, RadialSweepStartsAtItsOriginAndTurnsClockwise) {
    ImageGeometry g;
    g.type = ImageType::Filled;
    g.fillMethod = FillMethod::Radial360;
    g.fillOrigin = 2;  // top
    g.fillAmount = 0.25f;
    UiMesh m;
    BuildImageMesh(m, {-50, -50, 100, 100}, g, {});
    // A clockwise quarter from the top covers the upper-right quarter only.
    for (const UiVertex& v : m.vertices) {
        EXPECT_GE(v.position.x, -0.01f);
        EXPECT_GE(v.position.y, -0.01f);
    }
    g.fillClockwise = false;
    // The same mesh is passed again and must be refilled, not added to: vertices left from the
    // clockwise sweep would have x above 0 and fail the check below.
    BuildImageMesh(m, {-50, -50, 100, 100}, g, {});
    for (const UiVertex& v : m.vertices) EXPECT_LE(v.position.x, 0.01f);
}

TEST(ImageMeshTest, SlicedKeepsBordersAndPreserveAspectFitsTheSprite) {
    ImageGeometry g;
    g.type = ImageType::Sliced;
    g.spriteSize = {30, 30};
    g.border = {10, 10, 10, 10};
    UiMesh m;
    BuildImageMesh(m, {0, 0, 200, 100}, g, {});
    // Three columns by three rows of separate quads: 9 * 4 vertices.
    EXPECT_EQ(m.vertices.size(), 36u);
    EXPECT_FLOAT_EQ(m.vertices[1].position.x, 10);  // first column ends at the left border
    // The border takes 10 of the sprite's 30 units, so the texture is cut at a third however wide
    // the rectangle is.
    EXPECT_NEAR(m.vertices[1].uv.x, 1 / 3.f, 1e-6);
    BuildImageMesh(m, {0, 0, 10, 10}, g, {});  // too small: corners shrink to meet
    // Two borders of 10 cannot fit in a side of 10. An area of exactly 100 shows that the shrunken
    // corners do not overlap.
    EXPECT_NEAR(Area(m), 100, 0.01);

    ImageGeometry simple;
    simple.preserveAspect = true;
    simple.spriteSize = {20, 10};
    BuildImageMesh(m, {0, 0, 100, 100}, simple, {1, 0, 0, 1});
    // A 2:1 sprite in a square of 100 becomes 100 x 50, centred, so it spans 25 to 75 in height.
    // Vertex 3 is a bottom corner and vertex 0 a top one.
    EXPECT_FLOAT_EQ(m.vertices[3].position.y, 25);
    EXPECT_FLOAT_EQ(m.vertices[0].position.y, 75);
    EXPECT_EQ(m.vertices[0].color, (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine::ui
