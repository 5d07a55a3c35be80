// Our codec against libprotobuf's reflection: the wire cases that are not one record type's sample.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest-spi.h>

#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

// The family lists together hold the 97 record types and the 13 list wrappers of the schema.
static_assert(ProtoData::TypeCount<ProtoData::AllRecordTypes>::value == 110);

TEST_F(InteropTest, ArrayNullElementsAreLeftOutOfTheWire) {
    ProtoData::PlayerBase::QueryInfoRequest request;
    request.PlayerIds = {{"a", std::nullopt, "", "b"}};
    std::vector<std::uint8_t> bytes = ProtoDataUtility::Serialize(request);
    std::unique_ptr<pb::Message> theirs = NewMessage("Zandrell.ProtoData.PlayerBase.QueryInfoRequest");
    ASSERT_TRUE(theirs->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    Comparer{}.Record(request, *theirs, "QueryInfoRequest");
}

// The walker itself: each kind of difference between ours and theirs is reported, at its path.
TEST_F(InteropTest, ComparerReportsEachDifferenceAtItsPath) {
    using ProtoData::Club::Club;
    const Club sample = MakeSample<Club>(1);
    std::vector<std::uint8_t> bytes = ProtoDataUtility::Serialize(sample);
    std::unique_ptr<pb::Message> theirs = NewMessage("Zandrell.ProtoData.Club.Club");
    ASSERT_TRUE(theirs->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));

    struct Case {
        const char* path;
        void (*change)(Club&);
    };
    const Case cases[] = {
        {"Club.Rank", [](Club& c) { ++c.Rank; }},
        {"Club.TotalLevel", [](Club& c) { ++c.TotalLevel; }},
        {"Club.Private", [](Club& c) { c.Private = !c.Private; }},
        {"Club.ClubName", [](Club& c) { *c.ClubName += "x"; }},
        {"Club.ClubName", [](Club& c) { c.ClubName.reset(); }},
        {"Club.Members", [](Club& c) { c.Members.reset(); }},
        {"Club.Members", [](Club& c) { c.Members->InternalNull[0] = true; }},
        {"Club.Members.InternalData.Level", [](Club& c) { ++c.Members->InternalData[0].Level; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Club changed = sample;
        c.change(changed);
        EXPECT_NONFATAL_FAILURE(Comparer{}.Record(changed, *theirs, "Club"), c.path);
    }
}

template <class T>
bool WeAccept(std::span<const std::uint8_t> bytes) {
    return ProtoDataUtility::Deserialize<T>(bytes).has_value();
}

// libprotobuf keeps a known field with the wrong wire type as an unknown field; we must refuse it.
TEST_F(InteropTest, WrongWireTypeOnKnownFieldIsUnknownToLibprotobufButFailsHere) {
    struct Case {
        const char* type;
        std::vector<std::uint8_t> bytes;
        bool (*weAccept)(std::span<const std::uint8_t>);
    };
    using namespace ProtoData;
    const std::vector<Case> cases = {
        {"Zandrell.ProtoData.Club.Club", {0x10, 0x05}, &WeAccept<Club::Club>},        // string as varint
        {"Zandrell.ProtoData.Club.Club", {0x0A, 0x01, 0x00}, &WeAccept<Club::Club>},  // int32 as bytes
        {"Zandrell.ProtoData.Club.Club", {0x5D, 0, 0, 0, 0}, &WeAccept<Club::Club>},  // list as fixed32
        {"Zandrell.ProtoData.Club.Member",
         {0x48, 0x01, 0x31, 1, 0, 0, 0, 0, 0, 0, 0},
         &WeAccept<Club::Member>},
        {"Zandrell.ProtoData.Message.ListMessageResponse",
         {0xB2, 0x06, 0x01, 0x30},
         &WeAccept<Message::ListMessageResponse>},  // int64 as text
        {"Zandrell.ProtoData.BaseResponse", {0x09, 1, 0, 0, 0, 0, 0, 0, 0}, &WeAccept<BaseResponse>},
        {"Zandrell.ProtoData.PlayerBase.QueryInfoRequest",
         {0xC8, 0x06, 0x01},
         &WeAccept<PlayerBase::QueryInfoRequest>},  // array as varint
        {"Zandrell.ProtoData.PlayerBase.RegisterRequest",
         {0xC8, 0x06, 0x01},
         &WeAccept<PlayerBase::RegisterRequest>},  // record as varint
        {"Zandrell.ProtoData.Club.ProtoList_Member",
         {0x08, 0x01},
         &WeAccept<Shared::ProtoList<Club::Member>>},  // element as varint
        {"Zandrell.ProtoData.Club.ProtoList_Member",
         {0x15, 1, 0, 0, 0},
         &WeAccept<Shared::ProtoList<Club::Member>>},  // flag as fixed32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<pb::Message> theirs = NewMessage(c.type);
        ASSERT_NE(theirs, nullptr);
        ASSERT_TRUE(theirs->ParseFromArray(c.bytes.data(), static_cast<int>(c.bytes.size())));
        EXPECT_FALSE(theirs->GetReflection()->GetUnknownFields(*theirs).empty());
        EXPECT_FALSE(c.weAccept(c.bytes));
    }
}

}  // namespace
}  // namespace Kestova::Testing::Interop
