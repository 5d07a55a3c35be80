/*
 * Checks that a list owning its components keeps their order and frees each exactly once, both in
 * its in-place storage and after spilling to the heap. Numbered components write their number to a
 * shared record on destruction, and the tests compare that record with the list's contents after
 * growing, erasing, refilling and clearing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/ComponentList.h"

using engine::Component;
using engine::ComponentList;

namespace {

// Notes its number when freed, so a lost, doubled or out-of-order free shows.
class Numbered : public Component {
public:
    Numbered(int number, std::vector<int>& freed) : number(number), freed_(freed) {}
    ~Numbered() override { freed_.push_back(number); }
    const int number;

private:
    // A reference, so the record must outlive the components; the tests declare it before the
    // list.
    std::vector<int>& freed_;
};

std::vector<int> Numbers(const ComponentList& list) {
    std::vector<int> out;
    // The cast is unchecked and holds only because these tests put nothing but Numbered in the
    // list.
    for (const auto& c : list) out.push_back(static_cast<const Numbered&>(*c).number);
    return out;
}

std::vector<int> Upto(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(i);
    return out;
}

// Counts around the in-place size, so the move to the heap and each way back are crossed.
TEST(ComponentListTest, KeepsOrderAndFreesEachOnceFirstToLast) {
    for (int count : {0, 1, 4, 5, 9}) {
        SCOPED_TRACE(count);
        std::vector<int> freed;
        {
            ComponentList list;
            for (int i = 0; i < count; ++i) list.push_back(std::make_unique<Numbered>(i, freed));
            EXPECT_EQ(list.size(), std::size_t(count));
            EXPECT_EQ(list.spilled(), count > int(ComponentList::kInPlace));
            EXPECT_EQ(Numbers(list), Upto(count));
            // Growing past the in-place size must move the owners without destroying a component
            // on the way.
            EXPECT_TRUE(freed.empty());
        }
        EXPECT_EQ(freed, Upto(count));
    }
}

TEST(ComponentListTest, EraseFreesOnlyTheMatchingAndKeepsTheRestInOrder) {
    struct Case {
        int count;
        std::set<int> erased;
    };
    const Case cases[] = {
        {3, {1}}, {4, {0, 3}}, {4, {0, 1, 2, 3}}, {6, {2}}, {6, {0, 1, 5}}, {6, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<int> freed;
        ComponentList list;
        for (int i = 0; i < c.count; ++i) list.push_back(std::make_unique<Numbered>(i, freed));
        // The predicate sees the owning pointer, and true means erase.
        list.EraseIf([&c](const ComponentList::Owned& p) {
            return c.erased.count(static_cast<const Numbered&>(*p).number) > 0;
        });
        std::vector<int> kept;
        for (int i = 0; i < c.count; ++i)
            if (!c.erased.count(i)) kept.push_back(i);
        EXPECT_EQ(Numbers(list), kept);
        EXPECT_EQ(std::set<int>(freed.begin(), freed.end()), c.erased);
        // The set above hides repeats, so the count is what catches a component freed twice.
        EXPECT_EQ(freed.size(), c.erased.size());
        // Room freed by the erase takes new ones after the kept, with none of the old coming back.
        list.push_back(std::make_unique<Numbered>(100, freed));
        kept.push_back(100);
        EXPECT_EQ(Numbers(list), kept);
        // Drops the erased numbers, so the record then shows only what clear() frees, in order.
        // For six with 2 erased that is 0, 1, 3, 4, 5, 100.
        freed.clear();
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(freed, kept);
    }
}

}  // namespace
