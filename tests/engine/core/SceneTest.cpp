/*
 * Tests the object tree and what is looked up in it: paths, component queries, handles, delayed
 * destruction, messages and sibling order. Much of it turns on destruction having two stages:
 * lookups and handles stop seeing an object at the Destroy call, while its memory lasts until the
 * next Step has run. Queries are therefore repeated before a change, right after it and after the
 * following step, so that an answer remembered too long is caught at whichever stage it goes
 * stale.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/core/Trace.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;
using kestova::testing::Marker;
using kestova::testing::Trace;
using kestova::testing::Traced;

namespace {

class Other : public Component {};
// A query for this type has to collect components of several concrete classes, none of which is
// exactly Base.
class Base : public Component {};
class DerivedA : public Base {};
class DerivedB : public Base {};

TEST(SceneTest, InstanceIdsAreUniqueAndIncreasing) {
    HeadlessWorld h;
    auto& a = h.Create("a");
    auto& c = a.AddComponent<Marker>();
    auto& b = h.Create("b");
    // Objects and components draw their ids from one sequence, so a component's id falls between
    // those of the objects made before and after it.
    EXPECT_LT(a.instanceId(), c.instanceId());
    EXPECT_LT(c.instanceId(), b.instanceId());
}

TEST(SceneTest, FindFollowsSlashPathsThroughInactiveChildren) {
    HeadlessWorld h;
    auto& root = h.Create("Canvas");
    auto& bg = h.Create("Background", root);
    auto& left = h.Create("left", bg);
    auto& steps = h.Create("steps", left);
    bg.SetActive(false);
    // The inactive Background is part of the path, and activity does not matter to Find.
    EXPECT_EQ(root.transform().Find("Background/left/steps"), &steps.transform());
    EXPECT_EQ(root.transform().Find("Background"), &bg.transform());
    EXPECT_EQ(root.transform().Find("Background/right"), nullptr);
    EXPECT_EQ(root.transform().Find("left"), nullptr);  // direct children only
    // An empty path names the transform itself.
    EXPECT_EQ(root.transform().Find(""), &root.transform());
}

TEST(SceneTest, ComponentLookupsOnSelfChildrenAndParents) {
    HeadlessWorld h;
    auto& root = h.Create("root");
    auto& a = h.Create("a", root);
    auto& a1 = h.Create("a1", a);
    auto& b = h.Create("b", root);
    auto& m1 = a1.AddComponent<Marker>();
    auto& m2 = b.AddComponent<Marker>();
    auto& top = root.AddComponent<Other>();

    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m1);  // depth-first: a1 before b
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&m1, &m2}));
    EXPECT_EQ(a1.GetComponentInParent<Other>(), &top);
    EXPECT_EQ(a1.GetComponentInParent<Marker>(), &m1);  // self first

    // Only the middle object is switched off, but a1 below it becomes inactive too, so m1 drops
    // out unless inactive objects are asked for.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m1);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(false).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST(SceneTest, WorldQueriesUseCreationOrderAndSkipInactiveAndDead) {
    HeadlessWorld h;
    auto& a = h.Create("same");
    auto& b = h.Create("same");
    auto& c = h.Create("c");
    // Components are added in the order c, a, b while the objects were made as a, b, c. That
    // separates the two orders: FindAll follows the components' creation, FindByName the objects'.
    auto& mc = c.AddComponent<Marker>();
    auto& ma = a.AddComponent<Marker>();
    auto& mb = b.AddComponent<Marker>();
    EXPECT_EQ(h.world().FindAll<Marker>(), (std::vector<Marker*>{&mc, &ma, &mb}));
    EXPECT_EQ(h.world().FindFirst<Marker>(), &mc);
    EXPECT_EQ(h.world().FindByName("same"), &a);

    a.SetActive(false);
    EXPECT_EQ(h.world().FindByName("same"), &b);
    EXPECT_EQ(h.world().FindAll<Marker>(), (std::vector<Marker*>{&mc, &mb}));
    EXPECT_EQ(h.world().FindAll<Marker>(true).size(), 3u);

    h.world().Destroy(c);
    // The first marker is dead and the second inactive, so the third answers. Asking for inactive
    // ones brings back the second, but never the dead one.
    EXPECT_EQ(h.world().FindFirst<Marker>(), &mb);
    EXPECT_EQ(h.world().FindFirst<Marker>(true), &ma);
}

TEST(SceneTest, TypeQueriesMergeDerivedTypesInCreationOrder) {
    HeadlessWorld h;
    auto& go = h.Create("go");
    // The two classes alternate so that joining one class's list to the other's would give the
    // wrong order; the results must be merged by creation.
    auto& b1 = go.AddComponent<DerivedB>();
    auto& a1 = go.AddComponent<DerivedA>();
    go.AddComponent<Other>();
    auto& b2 = go.AddComponent<DerivedB>();
    auto& a2 = go.AddComponent<DerivedA>();
    EXPECT_EQ(h.world().FindAll<Base>(), (std::vector<Base*>{&b1, &a1, &b2, &a2}));
    EXPECT_EQ(h.world().FindFirst<Base>(), &b1);
    h.world().Destroy(b1);
    EXPECT_EQ(h.world().FindFirst<Base>(), &a1);
    // The first destroyed component is freed here, so the next query runs over a shortened list,
    // again with a dead entry of the other class in it.
    h.Step();
    h.world().Destroy(a1);
    EXPECT_EQ(h.world().FindFirst<Base>(), &b2);
    EXPECT_EQ(h.world().FindAll<DerivedA>(), (std::vector<DerivedA*>{&a2}));
    EXPECT_EQ(h.world().FindFirst<Marker>(), nullptr);
}

// Type queries remember which concrete types answer them; a type first made after a query, and one whose
// every component was freed and that comes back, must still be found.
TEST(SceneTest, TypeQueriesFindTypesMadeOrRefilledAfterAnEarlierQuery) {
    HeadlessWorld h;
    auto& go = h.Create("go");
    // Asked before the world holds a matching component, so an empty answer could be remembered;
    // the DerivedA added next must still be found.
    EXPECT_EQ(h.world().FindFirst<Base>(), nullptr);
    go.AddComponent<Other>();
    auto& a1 = go.AddComponent<DerivedA>();
    EXPECT_EQ(h.world().FindFirst<Base>(), &a1);
    h.world().Destroy(a1);
    h.Step();  // freed: DerivedA's list is empty now
    EXPECT_EQ(h.world().FindFirst<Base>(), nullptr);
    EXPECT_TRUE(h.world().FindAll<Base>().empty());
    // DerivedB appears in this world for the first time after several queries, while DerivedA
    // returns to a list that was emptied. Both have to show up in the same result.
    auto& b1 = go.AddComponent<DerivedB>();
    auto& a2 = go.AddComponent<DerivedA>();
    EXPECT_EQ(h.world().FindAll<Base>(), (std::vector<Base*>{&b1, &a2}));
    EXPECT_EQ(h.world().FindFirst<DerivedA>(), &a2);
    EXPECT_EQ(h.world().FindAll<Other>().size(), 1u);
}

TEST(SceneTest, HandlesReadNullFromTheDestroyCallWhileMemoryLivesToFrameEnd) {
    HeadlessWorld h;
    auto& parent = h.Create("parent");
    auto& child = h.Create("child", parent);
    auto& marker = child.AddComponent<Marker>();
    Handle<GameObject> hp(parent), hc(child);
    Handle<Marker> hm(marker);
    // A handle to a derived type converts to one of its base and must follow the same component's
    // life.
    Handle<Component> asBase = hm;
    ASSERT_TRUE(hp && hc && hm && asBase);

    h.world().Destroy(parent);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);  // the subtree goes with it
    EXPECT_FALSE(hm);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(hm.get(), nullptr);
    EXPECT_TRUE(hm == nullptr);
    // Still reachable by raw pointer inside the frame (fade-outs rely on it), and still a child.
    EXPECT_EQ(marker.gameObject().name(), "child");
    // The dead child still counts in the hierarchy, although Find no longer returns it.
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_EQ(parent.transform().Find("child"), nullptr);
    EXPECT_EQ(h.world().FindByName("parent"), nullptr);
    // Destroyed objects leave this count at once, but the list of roots is only checked for being
    // empty after the step.
    EXPECT_EQ(h.world().objectCount(), 0u);

    h.Step();
    EXPECT_TRUE(h.world().roots().empty());
}

// The flag lives as long as anything holds it, however the holders were copied, moved or assigned;
// one freed early would be handed to the next flag made and read as that object's.
TEST(SceneTest, HandlesCopiedMovedAndAssignedKeepTheirFlagPastTheObjectAndTheWorld) {
    // These outlive the world in the block below, so their flags must not depend on memory the
    // world owns.
    Handle<GameObject> moved, assigned, kept;
    Handle<Component> widened;
    AliveToken listenerFlag;
    {
        HeadlessWorld h;
        auto& go = h.Create("go");
        auto& marker = go.AddComponent<Marker>();
        Handle<GameObject> first(go);
        Handle<GameObject> copy = first;
        moved = std::move(copy);
        assigned = first;
        // Assigning a handle to itself must not let go of the flag before taking hold of it again.
        Handle<GameObject>& same = assigned;
        assigned = same;
        kept = Handle<GameObject>(h.Create("other"));
        kept = first;  // lets go of the other object's flag
        widened = Handle<Marker>(marker);
        listenerFlag = marker.aliveToken();
        // The handle that the others were copied from lets go before the object dies, leaving the
        // flag to the copies.
        first.Reset();
        h.world().Destroy(go);
        h.Step();  // frees the object and its marker
        { Handle<GameObject> passing = moved; }
        std::vector<Handle<GameObject>> fresh;
        // New handles ask for flags just after the old object was freed. If its flag had been
        // given up early, one of these could reuse it and the old handles would read true again.
        for (int i = 0; i < 8; ++i) fresh.emplace_back(h.Create("fresh"));
        for (const auto& f : fresh) EXPECT_TRUE(f);
        EXPECT_FALSE(moved);
        EXPECT_FALSE(assigned);
        EXPECT_FALSE(kept);
        EXPECT_FALSE(widened);
        EXPECT_FALSE(*listenerFlag);
    }
    // The world is gone too; a new one makes flags of its own.
    HeadlessWorld next;
    // The same pressure once more from a second world: eight new flags must not bring the handles
    // of the first one back to life.
    std::vector<Handle<GameObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(next.Create("fresh"));
    EXPECT_EQ(moved.get(), nullptr);
    EXPECT_EQ(assigned.get(), nullptr);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(widened.get(), nullptr);
    EXPECT_FALSE(*listenerFlag);
    // A token made without an object holds no flag at all, unlike the listener's token, which
    // holds one that reads false.
    EXPECT_FALSE(AliveToken());
}

// The shared flag is made at the first handle, so a handle first asked for late must still read right.
TEST(SceneTest, HandlesFirstTakenAtAnyPointReadTheDestroyCall) {
    enum class When { BeforeDestroy, AfterDestroy, BeforeAndAfter };
    struct Case {
        const char* name;
        When when;
        // When set, the object survives its marker, so handles to the object must stay true while
        // those to the marker turn false.
        bool destroyComponentOnly;
    };
    const Case cases[] = {
        {"object, handle before", When::BeforeDestroy, false},
        {"object, handle after", When::AfterDestroy, false},
        {"object, handles both sides", When::BeforeAndAfter, false},
        {"component, handle before", When::BeforeDestroy, true},
        {"component, handle after", When::AfterDestroy, true},
        {"component, handles both sides", When::BeforeAndAfter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld h;
        auto& go = h.Create("piece");
        auto& marker = go.AddComponent<Marker>();
        Handle<GameObject> early;
        Handle<Marker> earlyMarker;
        // In the AfterDestroy cases no handle exists yet, so the Destroy call has no shared flag
        // to clear and the late handles have to learn of the death in another way.
        if (c.when != When::AfterDestroy) {
            early = Handle<GameObject>(go);
            earlyMarker = Handle<Marker>(marker);
            ASSERT_TRUE(early && earlyMarker);
        }
        if (c.destroyComponentOnly)
            h.world().Destroy(marker);
        else
            h.world().Destroy(go);
        // Inside the frame the memory lives on, so a handle can still be made from the raw pointer.
        Handle<GameObject> late(go);
        // Made from something already destroyed, so the new flag must start out false.
        Handle<Marker> lateMarker(marker);
        // The expected value is the case's own switch: a live object when only the marker went, a
        // dead one otherwise.
        EXPECT_EQ(bool(late), c.destroyComponentOnly);
        EXPECT_FALSE(lateMarker);
        EXPECT_EQ(go.IsAlive(), c.destroyComponentOnly);
        EXPECT_FALSE(marker.IsAlive());
        if (c.when != When::AfterDestroy) {
            EXPECT_EQ(bool(early), c.destroyComponentOnly);
            EXPECT_FALSE(earlyMarker);
        }
        // Taken before the step because the marker's memory may not be touched afterwards, while
        // the token may.
        AliveToken token = marker.aliveToken();
        h.Step();  // frees what was destroyed; the flags outlive it
        EXPECT_FALSE(*token);
        EXPECT_FALSE(lateMarker);
        EXPECT_EQ(bool(late), c.destroyComponentOnly);
    }
}

TEST(SceneTest, DestroyingAComponentLeavesTheObject) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& t = go.AddComponent<Traced>(trace, "t");
    auto& m = go.AddComponent<Marker>();
    // Lets the new components go through their opening callbacks, which are then cleared so that
    // the trace holds only what the destroy causes.
    h.Step();
    trace.clear();
    h.world().Destroy(t);
    EXPECT_EQ(go.GetComponent<Traced>(), nullptr);
    EXPECT_EQ(go.GetComponent<Marker>(), &m);
    h.Step();
    EXPECT_EQ(trace, (Trace{"t.OnDisable", "t.OnDestroy"}));
    EXPECT_EQ(go.components().size(), 1u);
    // One more step shows that the closing callbacks are not sent twice.
    h.Step();
    EXPECT_EQ(trace.size(), 2u);
}

// An interface that does not start a component's memory, so the pointer found differs from the component's.
struct Sized {
    virtual ~Sized() = default;
    int size = 7;
};
// Component comes first and Sized behind it, so converting to Sized moves the pointer.
class SizedPart : public Component, public Sized {};

TEST(SceneTest, LookupsAskedAgainFollowComponentsAddedDestroyedAndFreed) {
    HeadlessWorld h;
    auto& go = h.Create("go");
    // A lookup that finds nothing comes first, so a remembered null would hide the component added
    // next.
    EXPECT_EQ(go.GetComponent<Base>(), nullptr);
    auto& b = go.AddComponent<DerivedB>();
    EXPECT_EQ(go.GetComponent<Base>(), &b);
    auto& a = go.AddComponent<DerivedA>();
    auto& sized = go.AddComponent<SizedPart>();
    EXPECT_EQ(go.GetComponent<Base>(), &b);
    EXPECT_EQ(go.GetComponents<Base>(), (std::vector<Base*>{&b, &a}));
    // An assertion, not an expectation, because the next line reads through the pointer. A
    // component address passed off as a Sized without adjustment would read the wrong memory.
    ASSERT_EQ(go.GetComponent<Sized>(), static_cast<Sized*>(&sized));
    EXPECT_EQ(go.GetComponent<Sized>()->size, 7);

    // The first match dies while the second stays, so the lookup must move on to a, both now and
    // after b has been freed.
    h.world().Destroy(b);
    EXPECT_EQ(go.GetComponent<Base>(), &a);
    EXPECT_EQ(go.GetComponents<Base>(), (std::vector<Base*>{&a}));
    h.Step();  // b is freed
    EXPECT_EQ(go.GetComponent<Base>(), &a);
    // The new DerivedB goes behind a, so the order is that of adding and b's old place in front is
    // not reused.
    auto& b2 = go.AddComponent<DerivedB>();
    EXPECT_EQ(go.GetComponents<Base>(), (std::vector<Base*>{&a, &b2}));
    h.world().Destroy(a);
    h.world().Destroy(b2);
    EXPECT_EQ(go.GetComponent<Base>(), nullptr);
    EXPECT_EQ(go.GetComponent<Sized>(), static_cast<Sized*>(&sized));
}

// Each number makes a distinct concrete type under the shared Base, which gives one object many
// types to be asked for.
template <int I>
class Numbered : public Base {};

TEST(SceneTest, LookupsOfManyTypesOnOneObjectStayApartPastTheFirstFew) {
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& n0 = go.AddComponent<Numbered<0>>();
    auto& n1 = go.AddComponent<Numbered<1>>();
    auto& n2 = go.AddComponent<Numbered<2>>();
    auto& n3 = go.AddComponent<Numbered<3>>();
    auto& n4 = go.AddComponent<Numbered<4>>();
    auto& n5 = go.AddComponent<Numbered<5>>();
    // Lists the components in the order they were added, which is also the order GetComponents has
    // to return.
    const std::vector<Base*> all{&n0, &n1, &n2, &n3, &n4, &n5};
    // Asked twice: the second round reads the kept answers, after the lists have grown.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go.GetComponent<Numbered<0>>(), &n0);
        EXPECT_EQ(go.GetComponents<Base>(), all);
        EXPECT_EQ(go.GetComponent<Numbered<3>>(), &n3);
        EXPECT_EQ(go.GetComponent<Numbered<5>>(), &n5);
        // A type the object lacks is asked for between those it has, so a missing answer must be
        // kept apart from the found ones too.
        EXPECT_EQ(go.GetComponent<Other>(), nullptr);
        EXPECT_EQ(go.GetComponent<Numbered<1>>(), &n1);
        EXPECT_EQ(go.GetComponents<Component>().size(), all.size());
    }
    // An added component makes every kept answer stale.
    auto& later = go.AddComponent<Numbered<0>>();
    // The new component has a type the object already holds, so the list for that type must grow
    // while the first match stays n0.
    EXPECT_EQ(go.GetComponents<Numbered<0>>(), (std::vector<Numbered<0>*>{&n0, &later}));
    EXPECT_EQ(go.GetComponents<Base>().size(), all.size() + 1);
    EXPECT_EQ(go.GetComponent<Numbered<5>>(), &n5);
}

// The same interface at the start of one type's memory and further in for another, and a type without it.
class SizedFirst : public Sized, public Component {};
// Shares its base's layout but sets another size, 9 in place of 7, so an answer taken from the
// wrong object shows in the value as well.
class SizedDerived : public SizedPart {
public:
    SizedDerived() { size = 9; }
};

TEST(SceneTest, LookupsOfOneWantedTypeAnswerForEachConcreteTypeOnItsOwn) {
    HeadlessWorld h;
    // The expected pointers are filled in by the language's own base conversions, which gives a
    // reference independent of the engine's lookup.
    struct Case {
        const char* name;
        GameObject* go;
        Component* component;
        Sized* sized;  // where the interface of its component is, or null
        Base* base;
    };
    std::vector<Case> cases;
    // Each type twice, interleaved, so that an answer kept for one type or one object shows on the next.
    for (int round = 0; round < 2; ++round) {
        auto& a = h.Create("a").AddComponent<SizedPart>();
        // The same address is passed for the component and for the interface; each converts to its
        // own base and may come out different.
        cases.push_back({"part", &a.gameObject(), &a, &a, nullptr});
        auto& b = h.Create("b").AddComponent<SizedFirst>();
        cases.push_back({"first", &b.gameObject(), &b, &b, nullptr});
        auto& c = h.Create("c").AddComponent<DerivedA>();
        cases.push_back({"plain", &c.gameObject(), &c, nullptr, &c});
        auto& d = h.Create("d").AddComponent<SizedDerived>();
        cases.push_back({"derived", &d.gameObject(), &d, &d, nullptr});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the plain case this must be null, even though the same question has just succeeded
        // on objects of other types.
        EXPECT_EQ(c.go->GetComponent<Sized>(), c.sized);
        if (c.sized) {
            EXPECT_EQ(c.go->GetComponent<Sized>()->size, c.sized->size);
        }
        EXPECT_EQ(c.go->GetComponent<Base>(), c.base);
        EXPECT_EQ(c.go->GetComponent<Component>(), c.component);
    }
    // These two checks guard the test's own data: in both layouts the interface and the component
    // lie at different addresses, so a lookup that skipped the pointer adjustment could not pass
    // above.
    EXPECT_NE(static_cast<void*>(static_cast<Sized*>(cases[0].sized)),
              static_cast<void*>(cases[0].component));
    EXPECT_NE(static_cast<void*>(cases[1].sized), static_cast<void*>(cases[1].component));
}

// More concrete types, and pairs of a concrete and a wanted type, than the world keeps short answers for:
// answers kept for one type or pair are sure to be asked for by others.
template <int N>
class Many
    : public std::conditional_t<N % 3 == 0, SizedPart, std::conditional_t<N % 3 == 1, SizedFirst, Base>> {};
// The remainder of N by 3 picks the base, so 48 types give 16 each built on SizedPart, SizedFirst
// and Base.
constexpr int kManyTypes = 48;
using ManyTypes = std::make_integer_sequence<int, kManyTypes>;

// The comma fold runs from left to right, so one call appends exactly one component per type in
// order of N. That makes made[i] a Many<i % kManyTypes>, which the index arithmetic in ExpectMany
// relies on.
template <int... N>
void AddMany(HeadlessWorld& h, std::vector<Component*>& made, std::integer_sequence<int, N...>) {
    (made.push_back(&h.Create("many").AddComponent<Many<N>>()), ...);
}

// `made` holds each type's components in creation order, kManyTypes apart; `freed` those gone since.
template <int N>
void ExpectMany(World& world, const std::vector<Component*>& made, const std::vector<bool>& freed) {
    // Names the type in a failure message, since the same checks run for all 48.
    SCOPED_TRACE(N);
    std::vector<Many<N>*> live;
    // Visits one type's entries only: for N = 7 these are 7, 55, 103 and so on. Freed entries are
    // skipped before the cast, because their pointers no longer lead to live memory.
    for (std::size_t i = N; i < made.size(); i += kManyTypes)
        if (!freed[i]) live.push_back(dynamic_cast<Many<N>*>(made[i]));
    EXPECT_EQ(world.FindAll<Many<N>>(), live);
    for (Many<N>* c : live) {
        const GameObject& go = c->gameObject();
        // dynamic_cast serves as the reference for the engine's lookup and gives null for the
        // types that lack the interface, so found and missing answers are both covered.
        EXPECT_EQ(go.GetComponent<Sized>(), dynamic_cast<Sized*>(c));
        EXPECT_EQ(go.GetComponent<Base>(), dynamic_cast<Base*>(c));
        EXPECT_EQ(go.GetComponent<Component>(), static_cast<Component*>(c));
        EXPECT_EQ(go.GetComponent<Many<N>>(), c);
        // The object holds a single component, so the neighbouring type must find nothing. The
        // remainder wraps the last type, 47, around to 0.
        EXPECT_EQ(go.GetComponent<Many<(N + 1) % kManyTypes>>(), nullptr);
    }
}
// Unfolds into one ExpectMany call per type, so answers kept for one type are followed at once by
// questions about the next.
template <int... N>
void ExpectAllMany(World& world, const std::vector<Component*>& made, const std::vector<bool>& freed,
                   std::integer_sequence<int, N...>) {
    (ExpectMany<N>(world, made, freed), ...);
}

TEST(SceneTest, ManyTypesKeepTheirOwnListsAndCasts) {
    HeadlessWorld h;
    std::vector<Component*> made;
    // Three rounds give 144 components, three for each type, with the types interleaved in
    // creation order.
    for (int round = 0; round < 3; ++round) AddMany(h, made, ManyTypes{});
    std::vector<bool> freed(made.size(), false);
    ExpectAllMany(h.world(), made, freed, ManyTypes{});
    // Few at once and many at once leave their type's list by different ways.
    for (std::size_t i : {std::size_t(1), std::size_t(kManyTypes + 7), made.size() - 2}) {
        // The indices are 1, 55 and 142, which belong to types 1, 7 and 46, so three different
        // lists lose one entry each. Here whole objects go, while the loop further down destroys
        // bare components.
        h.world().Destroy(made[i]->gameObject());
        freed[i] = true;
    }
    h.Step();
    ExpectAllMany(h.world(), made, freed, ManyTypes{});
    // Since 48 is even, an even index always belongs to an even type. This pass therefore empties
    // the lists of all even types and leaves those of the odd ones as they were.
    for (std::size_t i = 0; i < made.size(); i += 2) {
        // Index 142 went in the first pass, and its pointer must not be followed again.
        if (freed[i]) continue;
        h.world().Destroy(*made[i]);
        freed[i] = true;
    }
    h.Step();
    ExpectAllMany(h.world(), made, freed, ManyTypes{});
    AddMany(h, made, ManyTypes{});
    // Marks the 48 new entries as live and keeps the earlier marks. The new round refills the
    // emptied lists and extends the others.
    freed.resize(made.size(), false);
    ExpectAllMany(h.world(), made, freed, ManyTypes{});
}

TEST(SceneTest, DestroyAfterDelayCountsScaledTimeLikeAWait) {
    HeadlessWorld h;
    auto& go = h.Create("spark");
    Handle<GameObject> handle(go);
    h.world().Destroy(go, 0.5f);
    int frames = 0;
    // The limit ends the loop if the object is never destroyed, so that case fails on the count
    // and does not hang.
    while (handle && frames < 100) {
        h.Step(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);  // 5 x 0.1 reaches 0.5 in the fifth frame after the call

    auto& slow = h.Create("slow");
    Handle<GameObject> hs(slow);
    // With time stopped the ten frames below add nothing to the delay. The full 0.1 seconds are
    // still ahead when the scale returns to 1: the object lives through five more frames and goes
    // in the sixth.
    h.world().SetTimeScale(0);
    h.world().Destroy(slow, 0.1f);
    h.RunFrames(10);
    EXPECT_TRUE(hs);
    h.world().SetTimeScale(1);
    h.RunFrames(5);
    EXPECT_TRUE(hs);
    h.Step();
    EXPECT_FALSE(hs);
}

TEST(SceneTest, MessagesReachEveryComponentWithoutAReceiver) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("piece");
    go.AddComponent<Traced>(trace, "a");
    go.AddComponent<Marker>();
    go.AddComponent<Traced>(trace, "b");
    // Drops whatever adding the components has recorded, so only the messages are compared.
    trace.clear();
    // Both listeners are reached in the order they were added, and the Marker between them does
    // not stop the message.
    go.SendMessage("UpdateSortingLayer", 390);
    auto& quiet = h.Create("quiet");
    quiet.AddComponent<Marker>();
    quiet.SendMessage("SetTag");  // nobody listens: no error
    EXPECT_EQ(trace, (Trace{"a.msg:UpdateSortingLayer", "b.msg:UpdateSortingLayer"}));
}

TEST(SceneTest, SiblingOrderAndLayers) {
    HeadlessWorld h;
    auto& p = h.Create("p");
    auto& a = h.Create("a", p);
    auto& b = h.Create("b", p);
    auto& c = h.Create("c", p);
    // The order goes from a, b, c to b, c, a here, and to c, b, a once c is moved to the front.
    a.transform().SetAsLastSibling();
    EXPECT_EQ(p.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().siblingIndex(), 2);
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(c.transform().siblingIndex(), 0);
    // There are three children, so index 3 is one past the end and gives null.
    EXPECT_EQ(p.transform().GetChild(3), nullptr);

    auto& r2 = h.Create("r2");
    // Objects without a parent have a sibling order as well, and it is the order of the world's
    // roots.
    r2.transform().SetAsFirstSibling();
    EXPECT_EQ(h.world().roots().front(), &r2);

    ScopedLogCapture log;
    a.SetLayer(5);
    a.SetLayer(32);
    // The refused layer 32 leaves the earlier value in place and is reported as an error.
    EXPECT_EQ(a.layer(), 5);
    EXPECT_TRUE(log.Contains(LogType::Error, "layer 32"));
}

TEST(SceneTest, ReparentingUnderOwnDescendantIsRefused) {
    HeadlessWorld h;
    auto& a = h.Create("a");
    auto& b = h.Create("b", a);
    ScopedLogCapture log;
    // Accepting this would make a and b each other's parent, a loop that no walk up or down the
    // tree could leave.
    a.transform().SetParent(&b.transform());
    a.transform().SetParent(&a.transform());
    // An object without children under itself.
    b.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
    EXPECT_EQ(a.transform().childCount(), 1);
    EXPECT_EQ(b.transform().childCount(), 0);
    // Each of the three refused calls logs one error, and the tree stays as it was built.
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

TEST(SceneTest, WorldCurrentIsTheLiveWorld) {
    // Holds only if the tests that ran before in this process have destroyed their worlds.
    EXPECT_EQ(World::Current(), nullptr);
    {
        HeadlessWorld h;
        EXPECT_EQ(World::Current(), &h.world());
    }
    // The world must withdraw itself when it is destroyed, or this would be a pointer to freed
    // memory.
    EXPECT_EQ(World::Current(), nullptr);
}

}  // namespace
