/*
 * Checks a list that builds only the rows in view and reuses them while scrolling. ListScene puts
 * a ListView in a 300 high viewport and hands it a provider that records each index it is asked
 * for, so the tests can compare rows requested with rows shown. Row 3 uses a taller template,
 * which makes offsets depend on real heights. The tests go on to change the count, resize a row
 * and drag the list with the pointer.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "ui/ListView.h"

namespace kestova {
namespace {

using kestova::testing::UiTestScene;

engine::Template Row(const std::string& name, float height) {
    auto t = engine::Template::Parse(R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [300, )" +
                                         std::to_string(height) + R"(]}, "components": [{"type": "Text"}]})",
                                     name + ".prefab");
    // Dereferenced without a check, so the JSON put together above must parse; the name goes in
    // unescaped and may not contain quotes.
    return *t;
}

struct ListScene {
    // The order of these members matters: canvas, back and list are references, each made from the
    // member before it.
    UiTestScene ui;
    engine::ui::Canvas& canvas = ui.AddCanvas("Canvas", 0);
    engine::ui::Image& back = ui.AddImage(canvas.gameObject(), "list", {0, 0}, {300, 300});
    ListView& list = back.gameObject().AddComponent<ListView>();
    std::vector<int> asked;
    int made = 0;

    ListScene() {
        list.AddItemTemplate("row", Row("row", 100));
        list.AddItemTemplate("row_me_ui", Row("row_me_ui", 150));
    }

    // Rows up to `last`, the player's own row at index 3.
    ListView::ItemProvider Provider(int last = 1 << 30) {
        // The provider captures this, so the ListScene must stay alive and in place for as long as
        // the list may ask for rows.
        return [this, last](ListView& view, int index) -> ListViewItem* {
            asked.push_back(index);
            // Null tells the list that there are no more rows, even if its item count is higher.
            if (index > last) return nullptr;
            ListViewItem* item = view.NewListViewItem(index == 3 ? "row_me_ui" : "row");
            if (item != nullptr) item->gameObject().GetComponent<engine::ui::Text>()->SetText(std::to_string(index));
            return item;
        };
    }

    std::set<int> Shown() const {
        std::set<int> out;
        for (ListViewItem* item : list.shownItems()) out.insert(item->itemIndex());
        return out;
    }
};

TEST(ListViewTest, OnlyRowsInViewAreAskedForAndShownUnderTheContent) {
    ListScene s;
    s.list.Initialize(1000, s.Provider());
    // Three rows of 100 fill the 300 high viewport exactly, so row 3 is not requested.
    EXPECT_EQ(s.Shown(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(s.asked, (std::vector<int>{0, 1, 2}));
    engine::Transform* content = s.list.transform().Find("view/content");
    ASSERT_NE(content, nullptr);
    for (ListViewItem* item : s.list.shownItems()) EXPECT_EQ(item->transform().parent(), content);

    // Down past the player's taller row: rows are recycled, not made again and again.
    s.asked.clear();
    // The view now covers 250 to 550. Row 2 spans 200 to 300, the taller row 3 spans 300 to 450
    // and row 4 ends at 550, where row 5 would only begin.
    s.list.SetScrollPosition(250);
    EXPECT_EQ(s.Shown(), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(s.list.GetShownItemByItemIndex(3)->templateName(), "row_me_ui");
    EXPECT_EQ(s.list.GetShownItemByItemIndex(0), nullptr);
    // Scrolls in steps of 37 up to 2063. Without reuse the content would gain a child for each new
    // row; it must stay at six or fewer.
    for (int k = 0; k < 50; ++k) s.list.SetScrollPosition(250 + 37.f * k);
    EXPECT_LE(content->children().size(), 6u);
    // Row 3 has been built and counts with its real 150, the other 999 rows with 100 each:
    // 100,050.
    EXPECT_FLOAT_EQ(s.list.contentHeight(), 999 * 100 + 150);
}

TEST(ListViewTest, TheProvidersEndIsAcceptedAndCountsKeepOrResetThePosition) {
    ListScene s;
    // The count says 10, but the provider stops after index 1, so two rows are shown.
    s.list.Initialize(10, s.Provider(1));
    EXPECT_EQ(s.Shown(), (std::set<int>{0, 1}));

    s.list.Initialize(100, s.Provider());
    s.list.MovePanelToItemIndex(10);
    // The player's taller row was never built, so it still counts at the default height.
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 10 * 100);
    ListViewItem* top = s.list.GetShownItemByItemIndex(10);
    ASSERT_NE(top, nullptr);
    // Row 10 starts at the top of the viewport and is 100 high, so its lower edge is at -100; y
    // runs downwards into negative values.
    EXPECT_FLOAT_EQ(s.list.ItemBottomLeftInViewport(*top).y, -100);
    EXPECT_FLOAT_EQ(s.list.ViewportHeight(), 300);

    // The flag decides whether the position is reset: false keeps 1000, true goes back to 0.
    s.list.SetListItemCount(200, false);
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 1000);
    s.list.SetListItemCount(50, true);
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 0);
    EXPECT_EQ(s.Shown(), (std::set<int>{0, 1, 2}));

    s.asked.clear();
    // Rows already on show must be requested again, so that changed data reaches them.
    // ResetListView below has to do the same.
    s.list.RefreshAllShownItem();
    EXPECT_EQ(s.asked, (std::vector<int>{0, 1, 2}));
    s.asked.clear();
    s.list.ResetListView();
    EXPECT_EQ(s.asked, (std::vector<int>{0, 1, 2}));
}

TEST(ListViewTest, ARowThatChangesSizeMovesTheRowsBelowIt) {
    ListScene s;
    s.list.Initialize(20, s.Provider());
    ListViewItem* first = s.list.GetShownItemByItemIndex(0);
    ListViewItem* second = s.list.GetShownItemByItemIndex(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->rect().anchoredPosition().y, -100);
    first->SetHeight(151);
    // Reports the new height so that the rows below are placed again: the second row starts at
    // -151 and, being 100 high, ends at -251.
    s.list.OnItemSizeChanged(0);
    EXPECT_FLOAT_EQ(second->rect().anchoredPosition().y, -151);
    EXPECT_FLOAT_EQ(s.list.ItemBottomLeftInViewport(*second).y, -251);
}

TEST(ListViewTest, DraggingScrollsTheListAndRaisesTheDragCallbacks) {
    ListScene s;
    s.list.Initialize(20, s.Provider());
    std::vector<std::string> calls;
    s.list.onBeginDrag.Subscribe(s.list, [&](const engine::PointerEventData&) { calls.push_back("begin"); });
    s.list.onDrag.Subscribe(s.list, [&](const engine::PointerEventData&) { calls.push_back("drag"); });
    s.list.onEndDrag.Subscribe(s.list, [&](const engine::PointerEventData&) { calls.push_back("end"); });
    s.ui.scene.Step();
    s.ui.Press({400, 400});
    // The drag begins with a short move, yet the list ends up scrolled by the whole way from the
    // press, 400 - 250 = 150. The view then covers 150 to 450, which is rows 1 to 3, as row 3 ends
    // at 450.
    s.ui.Move({400, 380});
    s.ui.Move({400, 250});
    s.ui.Release({400, 250});
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 150);
    EXPECT_EQ(s.Shown(), (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kestova
