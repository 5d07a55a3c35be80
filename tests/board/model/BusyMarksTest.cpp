/*
 * Pins down when a cell counts as busy or locked. Marks are kept in one list per animation style
 * and are added either under a name, to be deleted by hand, or for a number of seconds. A cell
 * answers for itself, for its element and for its own overlays. Time passes just when the headless
 * engine runs frames of 1/60 s, so the tests count frames to land right before or after an expiry.
 */
#include <gtest/gtest.h>

#include <utility>

#include "board/model/Grids.h"
#include "tests/board/model/FakeBoard.h"

namespace kestova {
namespace {

using test::BoardFixture;

TEST(BusyMarks, NamedMarksCountEveryAddAndStyleListsStay) {
    BoardFixture f;
    auto& cell = f.AddCell<NormalGrid>(0, 0);
    EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));
    EXPECT_EQ(cell.Animations(AnimationStyle::Bombing), nullptr);
    cell.DeleteAnimation(AnimationStyle::Bombing, "never");  // no list yet: nothing happens
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    // Adding the same name twice stores two marks and a delete takes away one, so one is left and
    // the cell stays busy.
    cell.DeleteAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    EXPECT_TRUE(cell.IsAnimation());
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::ProhibitMatchable));
    EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));
    // Deleting a name that is not in the list leaves the other marks alone; the delete after it
    // removes the last one.
    cell.DeleteAnimation(AnimationStyle::ProhibitMatchable, "other");
    cell.DeleteAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    EXPECT_FALSE(cell.IsAnimation());
    // A list that has been used remains as an empty list, while a style never used gives null.
    // Callers must test for both before reading busy state from it.
    ASSERT_NE(cell.Animations(AnimationStyle::ProhibitMatchable), nullptr);
    EXPECT_TRUE(cell.Animations(AnimationStyle::ProhibitMatchable)->empty());
}

TEST(BusyMarks, TimedMarksAndLocksExpireOnTheGameClockEvenWhileInactive) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        BoardFixture f;
        auto& cell = f.AddCell<NormalGrid>(0, 0);
        // A timed mark needs no name from the caller: one of 36 characters is generated and
        // returned.
        std::string name = cell.AppendAnimation(AnimationStyle::Bombing, 0.25f);
        EXPECT_EQ(name.size(), 36u);
        // Locks overlap instead of replacing each other. The shorter one ends after 15 frames, yet
        // the cell stays locked until the longer one ends after 30.
        cell.AppendLock(0.5f);
        cell.AppendLock(0.25f);
        // Deactivated after the marks are set, so expiry must not rely on the object being active.
        cell.gameObject().SetActive(active);
        EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
        f.headless.RunFrames(14);  // 14/60 s
        EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
        EXPECT_TRUE(cell.IsLocked());
        f.headless.RunFrames(1);  // 0.25 s
        EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));
        EXPECT_TRUE(cell.IsLocked()) << "the longer lock still runs";
        f.headless.RunFrames(15);
        EXPECT_FALSE(cell.IsLocked());
    }
}

TEST(BusyMarks, ZeroSecondMarkLastsUntilTheNextFrame) {
    BoardFixture f;
    auto& cell = f.AddCell<NormalGrid>(0, 0);
    // Zero seconds does not mean no mark: the cell is busy until a frame has run.
    cell.AppendAnimation(AnimationStyle::Bombing, 0.0f);
    EXPECT_TRUE(cell.IsAnimation());
    f.headless.RunFrames(1);
    EXPECT_FALSE(cell.IsAnimation());
}

TEST(BusyMarks, CellIsBusyWhenItsElementOrOwnOverlayIs) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {"Lock"}, {"Glass"});
    f.Settle();
    EXPECT_FALSE(cell.IsAnimation());
    // The mark is put on the piece, but the question goes to the cell, which has to pass it on.
    cell.Element->AppendAnimation(AnimationStyle::ProhibitMatchable, "x");
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::ProhibitMatchable));
    cell.Element->DeleteAnimation(AnimationStyle::ProhibitMatchable, "x");
    cell.GetExtra<Glass>()->AppendAnimation(AnimationStyle::Bombing, "y");
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
    cell.GetExtra<Glass>()->DeleteAnimation(AnimationStyle::Bombing, "y");
    // Overlays carried by the element are not consulted.
    cell.GetExtra<Lock>()->AppendAnimation(AnimationStyle::Bombing, "z");
    EXPECT_FALSE(cell.IsAnimation());
}

// The question every sweep asks, with no style: a timed mark on the piece or on the cell's own overlay
// keeps the cell busy, and is gone, through the cell alone, once its time is up.
TEST(BusyMarks, TimedMarkOfThePieceOrOverlayKeepsTheCellBusyUntilItsTimeIsUp) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {}, {"Glass"});
    f.Settle();
    ASSERT_FALSE(cell.IsAnimation());
    // Both holders are driven through their common base. The first mark must have expired before
    // the second round, or the cell would be busy whatever the overlay did.
    const std::pair<const char*, AnimationSprite*> holders[] = {{"piece", cell.Element.get()},
                                                                {"overlay", cell.GetExtra<Glass>()}};
    for (const auto& [who, holder] : holders) {
        SCOPED_TRACE(who);
        ASSERT_NE(holder, nullptr);
        holder->AppendAnimation(AnimationStyle::Bombing, 0.1f);
        EXPECT_TRUE(cell.IsAnimation());
        f.headless.RunFrames(3);  // 0.05 s
        EXPECT_TRUE(cell.IsAnimation());
        // Seven frames in all are about 0.117 s, one frame beyond the 0.1 s mark, so rounding at
        // the exact boundary cannot decide the result.
        f.headless.RunFrames(4);
        EXPECT_FALSE(cell.IsAnimation());
        ASSERT_NE(holder->Animations(AnimationStyle::Bombing), nullptr);
        EXPECT_TRUE(holder->Animations(AnimationStyle::Bombing)->empty());
    }
}

}  // namespace
}  // namespace kestova
