/*
 * Checks that a World's change counts, component searches and update lists stay right while
 * objects and components are added, destroyed, activated and freed. Each test builds its own
 * HeadlessWorld, takes a baseline after the setup, makes one kind of change and compares. Some
 * checks run straight after a Destroy, because counts and searches must react at once. Others
 * first run a frame, because object totals and the order of the survivors are read after the
 * freeing. The small component kinds below supply what is counted: a rule flag, a start counter
 * and a log of updates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;

namespace {

class Marker : public Component {};
class OtherKind : public Component {};
class RuleState : public Component {
public:
    // The constructor sets the flag, so every instance counts as rule state from the moment it
    // exists and no test has to mark it.
    RuleState() { HoldsRuleState(); }
};
class Starter : public Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
};
// Writes its number each frame, so the order and the set of components still updated can be read.
class Ticker : public Component {
public:
    // Keeps a reference to the caller's vector and touches it only in Update. The tests declare
    // the log after the world, so it dies first; that works as long as no frame runs after the log
    // is gone.
    Ticker(std::vector<int>& log, int number) : log_(log), number_(number) {}
    void Update() override { log_.push_back(number_); }

private:
    std::vector<int>& log_;
    int number_;
};

TEST(WorldChanges, ObjectsComingAndGoingMoveTheCountAndQuietFramesDoNot) {
    HeadlessWorld h;
    World& world = h.world();
    GameObject& go = h.Create("piece");
    // Read after Create, so that making the object is not mistaken for a change during the quiet
    // frames.
    const uint64_t made = world.Changes();
    h.RunFrames(3);
    EXPECT_EQ(world.Changes(), made) << "frames with nothing happening change nothing";

    go.AddComponent<Marker>();
    const uint64_t added = world.Changes();
    EXPECT_GT(added, made);
    world.Destroy(go);
    EXPECT_GT(world.Changes(), added) << "a destroy counts at once, as handles read null at once";
}

TEST(WorldChanges, AMarkThatLeavesOnItsOwnMovesTheCountWhenItsTimeComes) {
    HeadlessWorld h;
    World& world = h.world();
    h.RunFrames(1);
    world.NoteChangeAfter(0.25);
    const uint64_t noted = world.Changes();
    const uint64_t rulesNoted = world.RuleChanges();
    int frames = 0;
    // The limit of 60 frames ends the loop even if the count never moves; the upper bound of 15
    // below then reports the failure instead of the test hanging.
    while (world.Changes() == noted && frames < 60) {
        h.Step();
        ++frames;
    }
    // 0.25 s is 15 fixed frames; a count moved later than that would keep a stale answer.
    EXPECT_LE(frames, 15);
    EXPECT_GE(frames, 14) << "much earlier only costs a recount, but it should not be every frame";
    const uint64_t after = world.Changes();
    h.RunFrames(5);
    EXPECT_EQ(world.Changes(), after) << "a mark that has left moves the count once";
    EXPECT_GT(world.RuleChanges(), rulesNoted) << "rule checks read timed marks too";
}

// Rule checks keep their answers by the rule count: it must move for every change to rule state, at once,
// and stay put for looks, or effects playing would make every check start over.
TEST(WorldChanges, TheRuleCountMovesForRuleStateAndNotesButNotForLooks) {
    // The moves field speaks of the rule count alone. The whole count has to move in every case,
    // looks included.
    struct Case {
        const char* name;
        std::function<void(HeadlessWorld&, GameObject&)> change;
        bool moves;
    };
    const Case cases[] = {
        {"rule state added", [](HeadlessWorld&, GameObject& go) { go.AddComponent<RuleState>(); }, true},
        {"its object destroyed",
         [](HeadlessWorld& h, GameObject&) { h.world().Destroy(*h.world().FindByName("held")); }, true},
        {"the parent of its object destroyed",
         [](HeadlessWorld& h, GameObject& go) { h.world().Destroy(go); }, true},
        {"the component alone destroyed",
         [](HeadlessWorld& h, GameObject&) { h.world().Destroy(*h.world().FindFirst<RuleState>(true)); },
         true},
        {"a note", [](HeadlessWorld& h, GameObject&) { h.world().NoteChange(); }, true},
        {"a look added", [](HeadlessWorld&, GameObject& go) { go.AddComponent<Marker>(); }, false},
        {"an object of looks made and destroyed",
         [](HeadlessWorld& h, GameObject& go) {
             // The spark hangs under the same parent as the rule state, and the frame after its
             // destruction runs before the counts are read again. The rule count must therefore
             // hold still through the making, the destroying and the frame that follows.
             GameObject& spark = h.world().CreateObject("spark", &go.transform());
             spark.AddComponent<OtherKind>();
             h.world().Destroy(spark);
             h.RunFrames(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since several of them destroy the parent or the rule state
        // that the next case needs.
        HeadlessWorld h;
        World& world = h.world();
        GameObject& parent = h.Create("parent");
        // The rule state sits on a child, so the case that destroys the parent shows that the
        // count also moves for rule state lost further down the tree.
        world.CreateObject("held", &parent.transform()).AddComponent<RuleState>();
        h.RunFrames(1);
        const uint64_t rules = world.RuleChanges();
        const uint64_t all = world.Changes();
        c.change(h, parent);
        // Compares moved or not moved with the expectation, so a count that moves for looks fails
        // just as one that stays put for rule state does.
        EXPECT_EQ(world.RuleChanges() != rules, c.moves);
        EXPECT_GT(world.Changes(), all) << "the whole count moves for everything";
    }
}

TEST(WorldChanges, SearchesFindKindsWhoseListWasEmptyWhenFirstAsked) {
    HeadlessWorld h;
    World& world = h.world();
    GameObject& a = h.Create("a");
    a.AddComponent<Marker>();
    world.Destroy(a);
    h.RunFrames(1);  // Marker's list is now empty: no component to tell what kind it is
    EXPECT_EQ(world.FindFirst<Marker>(true), nullptr);
    EXPECT_FALSE(world.AnyLiveOfType<Marker>());
    EXPECT_FALSE(world.AnyLiveOfType<OtherKind>()) << "asked before the kind has any list";

    GameObject& b = h.Create("b");
    Marker& marker = b.AddComponent<Marker>();
    b.AddComponent<OtherKind>();
    EXPECT_EQ(world.FindFirst<Marker>(true), &marker);
    // A search by the base class has to gather from the lists of both kinds: one Marker and one
    // OtherKind on b make 2. The Marker of the freed object a must not add a third.
    EXPECT_EQ(world.FindAll<Component>(true).size(), 2u);
    EXPECT_TRUE(world.AnyLiveOfType<Marker>());
    EXPECT_TRUE(world.AnyLiveOfType<OtherKind>());
    // No frame runs between this and the next check, so the answer cannot depend on the component
    // having been freed yet.
    world.Destroy(b);
    EXPECT_FALSE(world.AnyLiveOfType<Marker>()) << "a destroyed component is gone at once";
}

TEST(WorldChanges, FreedObjectsLeaveTheRestFoundInCreationOrder) {
    HeadlessWorld h;
    World& world = h.world();
    std::vector<GameObject*> made;
    // Even indices are named "even" and odd ones "odd", so a search by name shows which of the 20
    // objects sharing that name comes first.
    for (int i = 0; i < 40; ++i) made.push_back(&h.Create(i % 2 ? "odd" : "even"));
    // Destroys over several frames, past the point where the world closes its holes.
    for (int i = 0; i < 40; i += 4) world.Destroy(*made[std::size_t(i)]);
    h.RunFrames(1);
    EXPECT_EQ(world.objectCount(), 30u);
    EXPECT_EQ(world.FindByName("even"), made[2]);
    // The first loop took 0, 4, ... 36 and this one takes 2, 6, ... 38, ten objects each. That
    // leaves 30 and then 20, all of them odd, so "even" is no longer found.
    for (int i = 2; i < 40; i += 4) world.Destroy(*made[std::size_t(i)]);
    h.RunFrames(1);
    EXPECT_EQ(world.objectCount(), 20u);
    EXPECT_EQ(world.FindByName("even"), nullptr);
    EXPECT_EQ(world.FindByName("odd"), made[1]);
    world.Destroy(*made[1]);
    h.RunFrames(1);
    EXPECT_EQ(world.FindByName("odd"), made[3]);
    // made[1] has just gone, leaving 19, and this brings the total back to 20. If the new object
    // took over a freed place near the front, the search would return it ahead of made[3].
    GameObject& late = h.Create("odd");
    EXPECT_EQ(world.FindByName("odd"), made[3]) << "a later object comes after the earlier ones";
    EXPECT_EQ(world.objectCount(), 20u);
    // Starts at 3 because made[1] has already been freed and its pointer must not be used again.
    // After this only the late object is left.
    for (int i = 3; i < 40; i += 2) world.Destroy(*made[std::size_t(i)]);
    h.RunFrames(1);
    EXPECT_EQ(world.FindByName("odd"), &late);
}

TEST(WorldChanges, FreedComponentsLeaveEveryListAndTheRestKeepTheirOrder) {
    // Each object holds a ticker and then a marker, a kind that never joins the update list. Long lists
    // with a few freed, with many freed, freed markers between tickers, and tickers still waiting to start.
    constexpr int kCount = 120;
    // Objects with waitFrom <= i < waitTo wait under the inactive parent. The default of 0 and 0
    // makes that range empty, so nothing waits.
    struct Case {
        const char* name;
        std::vector<int> freedTickers;  // by object number
        std::vector<int> freedMarkers;
        int waitFrom = 0, waitTo = 0;  // objects under an inactive parent until the check
    };
    // Frees every ticker except those with i % 7 == 3, that is 3, 10, ... 115. So 103 of 120 go
    // and 17 stay, scattered over the whole list.
    std::vector<int> most;
    for (int i = 0; i < kCount; ++i)
        if (i % 7 != 3) most.push_back(i);
    // In "markers beside freed tickers", object 10 loses both components, while marker 70 and
    // ticker 71 are neighbours in creation order. With a range of 40 to 100, ticker 5 is freed
    // while running and 41, 42 and 90 while waiting. The last case frees all six waiting tickers,
    // so waking the parent must add nothing.
    const std::vector<Case> cases = {
        {"one in the middle", {60}, {}},
        {"the first and the last", {0, kCount - 1}, {}},
        {"neighbours", {30, 31, 32}, {}},
        {"markers only", {}, {10, 70}},
        {"markers beside freed tickers", {10, 71}, {10, 70}},
        {"most of them", most, {}},
        {"a few waiting among many", {5, 41, 42, 90}, {}, 40, 100},
        {"most waiting", {40, 41, 42, 43, 44, 45}, {}, 40, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld h;
        World& world = h.world();
        std::vector<int> log;
        std::vector<Ticker*> tickers;
        std::vector<Marker*> markers;
        GameObject& asleep = h.Create("asleep");
        asleep.SetActive(false);
        for (int i = 0; i < kCount; ++i) {
            const bool waits = i >= c.waitFrom && i < c.waitTo;
            GameObject& go = h.Create("t", waits ? &asleep.transform() : nullptr);
            tickers.push_back(&go.AddComponent<Ticker>(log, i));
            markers.push_back(&go.AddComponent<Marker>());
        }
        // Gives the active tickers a frame before anything is freed, so running and waiting
        // tickers are both present when the destroys come.
        h.RunFrames(1);
        // Destroys single components and leaves their objects alive, so the other component on the
        // same object has to survive.
        for (int i : c.freedTickers) world.Destroy(*tickers[std::size_t(i)]);
        for (int i : c.freedMarkers) world.Destroy(*markers[std::size_t(i)]);
        h.RunFrames(1);
        log.clear();
        // Woken after the log is cleared, so the single frame that follows has to hold both
        // groups. Tickers woken from 40 to 99 must land between 39 and 100, not at the end.
        asleep.SetActive(true);
        h.RunFrames(1);

        std::vector<int> kept;
        for (int i = 0; i < kCount; ++i)
            if (std::find(c.freedTickers.begin(), c.freedTickers.end(), i) == c.freedTickers.end())
                kept.push_back(i);
        EXPECT_EQ(log, kept) << "the survivors update once each, in creation order";
        std::vector<Ticker*> found = world.FindAll<Ticker>();
        // Stops the test on a wrong size, because the loop below indexes found by the length of
        // kept.
        ASSERT_EQ(found.size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(found[i], tickers[std::size_t(kept[i])]);
        EXPECT_EQ(world.FindAll<Marker>().size(), std::size_t(kCount) - c.freedMarkers.size());
    }
}

TEST(WorldChanges, AfterEveryObjectGoesInOneFrameOnlyNewOnesAreFoundStartedAndUpdated) {
    // Started, waiting and lone-destroyed components all go; the world then carries on with new ones.
    // Keeping one object back takes the ordinary way, for comparison.
    for (const bool keepOne : {false, true}) {
        SCOPED_TRACE(keepOne ? "all but one" : "every object");
        HeadlessWorld h;
        World& world = h.world();
        std::vector<int> log;
        GameObject& asleep = h.Create("asleep");
        asleep.SetActive(false);
        std::vector<GameObject*> roots{&asleep};
        // Objects 0, 3, 6 and 9 go under the sleeping parent. Starters go on 1, 5 and 9, so two of
        // them have started by the time of the destroys and the one on 9 is still waiting.
        for (int i = 0; i < 12; ++i) {
            GameObject& go = h.Create("old", i % 3 == 0 ? &asleep.transform() : nullptr);
            go.AddComponent<Ticker>(log, i);
            go.AddComponent<Marker>();
            if (i % 4 == 1) go.AddComponent<Starter>();
            // Lists only objects without a parent; the children must go together with asleep,
            // which the count of 0 below confirms.
            if (!go.transform().parent()) roots.push_back(&go);
        }
        // The last root is object 11, which has a ticker and a marker but no starter. That is why
        // 11 appears in the expected log and the list of starters is the same in both runs.
        GameObject* kept = keepOne ? roots.back() : nullptr;
        h.RunFrames(1);
        // Takes the marker of object 1 on its own just before its object is destroyed in the same
        // frame, so one component is destroyed by both routes.
        world.Destroy(*roots[1]->GetComponent<Marker>());
        for (GameObject* root : roots)
            if (root != kept) world.Destroy(*root);
        h.RunFrames(1);
        ASSERT_EQ(world.objectCount(), keepOne ? 1u : 0u);

        log.clear();
        std::vector<Ticker*> tickers;
        // The kept ticker is older than the new ones, so it has to come first in the search result
        // as well as in each frame.
        if (kept) tickers.push_back(kept->GetComponent<Ticker>());
        std::vector<Starter*> starters;
        for (int i = 100; i < 106; ++i) {
            GameObject& go = h.Create("new");
            tickers.push_back(&go.AddComponent<Ticker>(log, i));
            go.AddComponent<Marker>();
            starters.push_back(&go.AddComponent<Starter>());
        }
        h.RunFrames(2);
        std::vector<int> want;
        // Each frame logs 100 to 105, with 11 in front when one object was kept: 12 entries over
        // the two frames, or 14.
        for (int frame = 0; frame < 2; ++frame) {
            if (keepOne) want.push_back(11);
            for (int i = 100; i < 106; ++i) want.push_back(i);
        }
        EXPECT_EQ(log, want);
        EXPECT_EQ(world.FindAll<Ticker>(), tickers);
        EXPECT_EQ(world.FindAll<Marker>().size(), keepOne ? 7u : 6u);
        EXPECT_EQ(world.FindAll<Starter>(), starters);
        EXPECT_EQ(world.FindFirst<Starter>(), starters.front());
        // Two frames have run, so a start repeated each frame would show as 2.
        for (Starter* s : starters) EXPECT_EQ(s->starts, 1);
        EXPECT_FALSE(world.AnyLiveOfType<OtherKind>());
    }
}

TEST(WorldChanges, AWaitingComponentStartsOnceActivatedOrEnabled) {
    HeadlessWorld h;
    GameObject& hidden = h.Create("hidden");
    hidden.SetActive(false);
    Starter& byActivity = hidden.AddComponent<Starter>();
    GameObject& shown = h.Create("shown");
    Starter& byEnabling = shown.AddComponent<Starter>();
    // Disabled before any frame has run, so a Start that ran inside AddComponent would already
    // show in the sum below.
    byEnabling.SetEnabled(false);
    h.RunFrames(3);
    EXPECT_EQ(byActivity.starts + byEnabling.starts, 0);

    hidden.SetActive(true);
    h.RunFrames(1);
    EXPECT_EQ(byActivity.starts, 1);
    byEnabling.SetEnabled(true);
    // Two frames rather than one, to show that neither component starts a second time.
    h.RunFrames(2);
    EXPECT_EQ(byEnabling.starts, 1);
    EXPECT_EQ(byActivity.starts, 1);
}

}  // namespace
