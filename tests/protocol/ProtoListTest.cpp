// The list wrapper's reading operations, including replies whose two lists disagree in length.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/Club.h"
#include "protocol/ProtoList.h"

namespace {

namespace ProtoData = Zandrell::ProtoData;
using ProtoData::Club::Member;
using ProtoData::Shared::ProtoList;

// Checks how a list wrapper reads and removes entries when its state is split over two parallel
// vectors, the records in InternalData and the null flags in InternalNull. The tests fill both by
// hand, then go through indexing, iteration, ToList, Remove and RemoveAt. Ids turns an iteration
// into strings so that a whole list can be compared at once.
Member Named(const char* id) {
    Member member;
    member.PlayerId = id;
    return member;
}

ProtoList<Member> ThreeWithNullInMiddle() {
    ProtoList<Member> list;
    list.InternalData = {Named("a"), Member{}, Named("c")};
    list.InternalNull = {false, true, false};
    return list;
}

// A null entry gives "null" and a member with no PlayerId gives "?", so the two stay distinct in
// the result.
std::vector<std::string> Ids(const ProtoList<Member>& list) {
    std::vector<std::string> ids;
    for (const Member* member : list) ids.push_back(member ? member->PlayerId.value_or("?") : "null");
    return ids;
}

TEST(ProtoList, ReadsNullEntriesAsNull) {
    ProtoList<Member> list = ThreeWithNullInMiddle();
    EXPECT_EQ(list.Count(), 3u);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->PlayerId, "a");
    EXPECT_EQ(list[1], nullptr);
    // Index 3 is one past the last entry and reads as null too.
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"a", "null", "c"}));
    std::vector<std::optional<Member>> plain = list.ToList();
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], Named("a"));
    EXPECT_FALSE(plain[1].has_value());
    EXPECT_EQ(plain[2], Named("c"));
}

TEST(ProtoList, RemoveFindsValuesOrTheFirstNull) {
    ProtoList<Member> list = ThreeWithNullInMiddle();
    Member absent = Named("z");
    EXPECT_FALSE(list.Remove(&absent));
    EXPECT_EQ(list, ThreeWithNullInMiddle());

    // The placeholder of a null entry is not a value: removing an empty member finds nothing.
    Member empty;
    EXPECT_FALSE(list.Remove(&empty));

    Member c = Named("c");
    EXPECT_TRUE(list.Remove(&c));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"a", "null"}));
    EXPECT_TRUE(list.Remove(nullptr));
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(list.Remove(nullptr));

    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(list.InternalNull.empty());
    EXPECT_FALSE(list.RemoveAt(0));
}

TEST(ProtoList, ListsOfDifferentLengthsStayInRange) {
    ProtoList<Member> fewerFlags;
    fewerFlags.InternalData = {Named("a"), Named("b")};
    fewerFlags.InternalNull = {true};
    EXPECT_EQ(Ids(fewerFlags), (std::vector<std::string>{"null", "b"}));  // a missing flag reads false
    EXPECT_EQ(fewerFlags.ToList().size(), 2u);
    // Index 1 has a record but no flag, so only InternalData shrinks and the flag of index 0
    // stays.
    EXPECT_TRUE(fewerFlags.RemoveAt(1));
    EXPECT_EQ(fewerFlags.InternalNull.size(), 1u);

    ProtoList<Member> moreFlags;
    moreFlags.InternalData = {Named("a")};
    moreFlags.InternalNull = {false, false, true};
    EXPECT_EQ(moreFlags.Count(), 1u);
    EXPECT_EQ(moreFlags[1], nullptr);  // a missing element reads null
    std::vector<std::optional<Member>> plain = moreFlags.ToList();
    // ToList runs to the longer of the two lists, 3 here, while Count gives the 1 record.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_FALSE(plain[1].has_value());
    // Index 1 reads null as well, but its flag is false. Removal goes by the flag and takes index
    // 2; taking index 1 would leave {false, true}.
    EXPECT_TRUE(moreFlags.Remove(nullptr));  // the flag past the data
    EXPECT_EQ(moreFlags.InternalNull, (std::vector<bool>{false, false}));
}

}  // namespace
