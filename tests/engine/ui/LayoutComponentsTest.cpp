/*
 * Lays out small trees under a 300 x 200 panel and checks where the children land. A test puts
 * groups, elements or a fitter on the panel, fills it with children that all start at the same
 * spot, and steps the scene, which runs the layout. PlaceOf then reads the result back as insets
 * from the parent's left and top edges. The last test asks for a rebuild instead of stepping.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// Where a child sits inside its parent: left and top insets and size.
LayoutPlacement PlaceOf(RectTransform& child) {
    // A child's rect is relative to its own pivot, so the pivot's place in the parent is added
    // first. Heights grow upwards while the top inset grows downwards: with the parent's top edge
    // at 100 and the child's at 15, the inset is 85.
    Rect parent = child.parentRect();
    Rect r = child.rect();
    Vec2 pivot = PivotInParent(child.data(), parent);
    return {pivot.x + r.x - parent.x, parent.yMax() - (pivot.y + r.yMax()), r.width, r.height};
}

class LayoutComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = &t.AddCanvas("Canvas", 0).gameObject();
        panel = &t.AddRect(*canvas, "Panel", {0, 0}, {300, 200});
    }
    // The pointers belong to the scene's objects and dangle once a child is destroyed.
    std::vector<RectTransform*> AddChildren(int n, Vec2 size = {40, 30}) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(t.AddRect(*panel, "Child", {0, 0}, size).GetComponent<RectTransform>());
        return out;
    }
    UiTestScene t;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(LayoutComponentsTest, HorizontalGroupPlacesChildrenInARow) {
    auto& group = panel->AddComponent<HorizontalLayoutGroup>();
    group.padding = {10, 10, 20, 20};
    group.spacing = 5;
    // Without expansion the free space is not shared out, so the children stay packed at the left
    // and the spacing alone separates them.
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    group.childAlignment = TextAnchor::MiddleLeft;
    auto kids = AddChildren(3);
    t.scene.Step();
    // Left insets are 10, then 10 + 40 + 5 = 55, then 100. Vertically 200 - 20 - 20 leaves 160,
    // and a 30 high child centred in it starts at 20 + 65 = 85.
    EXPECT_EQ(PlaceOf(*kids[0]), (LayoutPlacement{10, 85, 40, 30}));
    EXPECT_EQ(PlaceOf(*kids[1]), (LayoutPlacement{55, 85, 40, 30}));
    EXPECT_EQ(PlaceOf(*kids[2]), (LayoutPlacement{100, 85, 40, 30}));
}

TEST_F(LayoutComponentsTest, VerticalGroupControlsSizesFromLayoutElements) {
    auto& group = panel->AddComponent<VerticalLayoutGroup>();
    group.childControlWidth = group.childControlHeight = true;
    group.childForceExpandHeight = false;
    auto kids = AddChildren(2);
    auto& fixed = kids[0]->gameObject().AddComponent<LayoutElement>();
    fixed.preferredHeight = 50;
    auto& flexible = kids[1]->gameObject().AddComponent<LayoutElement>();
    flexible.preferredHeight = 20;
    flexible.flexibleHeight = 1;
    t.scene.Step();
    EXPECT_EQ(PlaceOf(*kids[0]), (LayoutPlacement{0, 0, 300, 50}));
    // Preferred heights take 50 + 20 of the 200 units. The remaining 130 go to the one flexible
    // child, which ends up 150 high.
    EXPECT_EQ(PlaceOf(*kids[1]), (LayoutPlacement{0, 50, 300, 150}));

    // Ignored children keep their own place.
    Vec2 before = kids[1]->anchoredPosition();
    flexible.ignoreLayout = true;
    // The move must outlast the next step: a group that still counted this child would put it back
    // at its slot below the first.
    kids[1]->SetAnchoredPosition(before + Vec2{7, 7});
    t.scene.Step();
    EXPECT_EQ(kids[1]->anchoredPosition(), (before + Vec2{7, 7}));
}

TEST_F(LayoutComponentsTest, GridGroupFillsCellsAndAFitterSizesThePanel) {
    auto& grid = panel->AddComponent<GridLayoutGroup>();
    grid.cellSize = {50, 40};
    grid.spacing = {10, 10};
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 3;
    auto& fitter = panel->AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto kids = AddChildren(5);
    t.scene.Step();
    Rect r = panel->GetComponent<RectTransform>()->rect();
    // Three columns give 3 x 50 + 2 x 10 = 170, and five children need two rows, 2 x 40 + 10 = 90.
    // Child 4 is in row 1, column 1, hence 60 and 50 from the corner.
    EXPECT_FLOAT_EQ(r.width, 170);
    EXPECT_FLOAT_EQ(r.height, 90);
    EXPECT_EQ(PlaceOf(*kids[2]), (LayoutPlacement{120, 0, 50, 40}));
    EXPECT_EQ(PlaceOf(*kids[4]), (LayoutPlacement{60, 50, 50, 40}));
}

TEST_F(LayoutComponentsTest, RemovingAGroupAtRunTimeLeavesChildrenWhereTheyAre) {
    auto& group = panel->AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    auto& fitter = panel->AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto kids = AddChildren(3);
    t.scene.Step();
    LayoutPlacement last = PlaceOf(*kids[2]);
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->rect().width, 140);

    t.scene.world().Destroy(group);
    t.scene.world().Destroy(fitter);
    t.scene.Step();
    // Destroying the first child would show a group or fitter still at work: the last child would
    // move left and the panel would shrink from 140 to 90.
    t.scene.world().Destroy(kids[0]->gameObject());
    t.scene.Step();
    EXPECT_EQ(PlaceOf(*kids[2]), last);
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->rect().width, 140);
}

TEST_F(LayoutComponentsTest, ForcedRebuildLaysOutAtOnceAndTextsAskForTheirSize) {
    auto& group = panel->AddComponent<VerticalLayoutGroup>();
    group.childControlHeight = true;
    group.childForceExpandHeight = false;
    GameObject& row = t.AddRect(*panel, "Row", {0, 0}, {300, 10});
    auto& text = row.AddComponent<Text>();
    text.fontSize = 20;
    text.SetText("one\ntwo\nthree");
    // No step is made here, so the row's height can only come from this call. The row starts 10
    // high and must grow to what its text prefers.
    t.ui->ForceRebuildLayout(*panel->GetComponent<RectTransform>());
    float height = row.GetComponent<RectTransform>()->rect().height;
    EXPECT_GT(height, 60);  // three lines of a 20-pixel font
    EXPECT_LT(height, 90);
}

}  // namespace
}  // namespace engine::ui
