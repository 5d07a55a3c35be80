// Hostile and broken replies: each fails with a logged message and never yields a half-filled record.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"

namespace {

namespace ProtoData = Zandrell::ProtoData;
using ProtoData::ProtoDataUtility;
using Bytes = std::vector<std::uint8_t>;

// Feeds damaged byte strings to ProtoDataUtility::Deserialize and expects no record and a logged
// reason. A table of broken replies goes through three forms of the call: a whole span, a segment
// given by offset and count, and a stream. The other tests cover segment bounds and long runs of
// tiny entries built by Repeat, some of which must be refused and one of which must still decode.
struct Malformed {
    const char* what;
    Bytes bytes;
};

// Writes unit times over, then tail once. A second Repeat as the tail gives nesting: with 2 in
// place of 5000, the group case below would be A3 1F A3 1F A4 1F A4 1F, two starts and their two
// ends.
Bytes Repeat(Bytes unit, int times, Bytes tail = {}) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Every case is read as a MyClubResponse, whose fields cover each kind: int32, string, nested record and
// list wrappers of records that hold list wrappers themselves.
const std::vector<Malformed>& MalformedReplies() {
    // A key is a varint holding the field number shifted left by three plus the wire type: B2 06
    // is 0x32 + 6 * 128 = 818, field 102 with wire type 2, and A3 1F is 4003, the start of group
    // 500. In the case with five 0x61 bytes, the record claims 2 bytes and its string 5. Those 5
    // do follow, so a check against the end of the whole input would not notice.
    static const std::vector<Malformed> cases = {
        {"key cut inside its varint", {0x08, 0x01, 0xB2}},
        {"value varint cut short", {0x08, 0x81}},
        {"varint longer than ten bytes",
         {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"field number 0", {0x00, 0x01}},
        {"wire type 6", {0x0E, 0x01}},
        {"wire type 7", {0x0F, 0x01}},
        {"string length past the end", {0x1A, 0x05, 0x61, 0x62}},
        {"huge string length", {0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"length varint cut short", {0x1A, 0x80}},
        {"nested record past its length", {0xB2, 0x06, 0x04, 0x08, 0x01}},
        {"nested record ends inside a field", {0xB2, 0x06, 0x02, 0x12, 0x05, 0x61, 0x61, 0x61, 0x61, 0x61}},
        {"list element ends inside a field", {0xC2, 0x06, 0x03, 0x0A, 0x01, 0x08}},
        {"packed flags cut inside a varint", {0xC2, 0x06, 0x03, 0x12, 0x01, 0x80}},
        {"list flag as fixed32", {0xC2, 0x06, 0x05, 0x15, 0x01, 0x00, 0x00, 0x00}},
        {"unknown fixed64 cut short", {0xA1, 0x1F, 0x01, 0x02}},
        {"unknown fixed32 cut short", {0xA5, 0x1F, 0x01}},
        {"unknown bytes past the end", {0xA2, 0x1F, 0x09, 0x00}},
        {"stray end of group", {0xA4, 0x1F}},
        {"group never closed", {0xA3, 0x1F, 0x08, 0x01}},
        {"group closed with another number", {0xA3, 0x1F, 0xAC, 0x1F}},
        {"unknown groups nested past the limit", Repeat({0xA3, 0x1F}, 5000, Repeat({0xA4, 0x1F}, 5000))},
        {"known string sent as varint", {0x1A, 0x00, 0x18, 0x01}},
        {"known int32 sent length-delimited", {0x0A, 0x01, 0x01}},
        {"known record sent as varint", {0xB0, 0x06, 0x01}},
        {"wrong wire type deep inside", {0xB2, 0x06, 0x06, 0x5A, 0x04, 0x0A, 0x02, 0x10, 0x01}},
        // Lengths read as 32 bits would wrap: 2^32 + 3 into a 3-byte string, 2^40 into an empty entry.
        {"string length 2^32 + 3", {0x1A, 0x83, 0x80, 0x80, 0x80, 0x10, 0x61, 0x62, 0x63}},
        {"list entry claiming 2^40 bytes inside a 7-byte wrapper",
         {0xBA, 0x06, 0x07, 0x0A, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20}},
        {"unknown bytes claiming 2^32 + 1", {0xA2, 0x1F, 0x81, 0x80, 0x80, 0x80, 0x10, 0x00}},
        {"length beyond 31 bits", {0x1A, 0x80, 0x80, 0x80, 0x80, 0x08}},
    };
    return cases;
}

TEST(MalformedInput, EveryEntryPointFailsWithAMessage) {
    for (const Malformed& c : MalformedReplies()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> messages;
        auto sink = [&messages](std::string_view message) { messages.emplace_back(message); };
        std::span<const std::uint8_t> bytes(c.bytes);

        EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::Club::MyClubResponse>(bytes, sink));
        // The two bytes in front are a complete field of their own, so the broken bytes start at
        // offset 2.
        Bytes framed = {0x08, 0x01};
        framed.insert(framed.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::Club::MyClubResponse>(
            std::span<const std::uint8_t>(framed), 2, c.bytes.size(), sink));
        std::istringstream stream(std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::Club::MyClubResponse>(stream, sink));

        // Three calls must give three messages; any other count ends the test at this case.
        ASSERT_EQ(messages.size(), 3u);
        for (const std::string& message : messages)
            EXPECT_NE(message.find("could not decode"), std::string::npos);
    }
}

TEST(MalformedInput, SegmentOutsideTheArrayFails) {
    Bytes bytes = {0x08, 0x01, 0x10, 0x00};
    std::span<const std::uint8_t> span(bytes);
    std::string logged;
    auto sink = [&logged](std::string_view message) { logged = message; };
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::BaseResponse>(span, 5, 0, sink));
    EXPECT_NE(logged.find("outside"), std::string::npos);
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::BaseResponse>(span, 2, 3, sink));
    // 1 + SIZE_MAX wraps to 0, so a bounds check that adds offset and count would let this
    // through.
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::BaseResponse>(span, 1, SIZE_MAX, sink));
    // An offset equal to the size is still allowed: the segment is empty, and an empty message
    // decodes to default values.
    auto empty = ProtoDataUtility::Deserialize<ProtoData::BaseResponse>(span, 4, 0, sink);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->ErrorCode, 0);
    // The segment's limit holds even when the bytes after it would complete the field.
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::BaseResponse>(span, 0, 1, sink));
}

TEST(MalformedInput, AmplifyingInputFailsInsteadOfExhaustingMemory) {
    namespace Club = ProtoData::Club;
    // Empty entries cost two bytes each on the wire and a whole record each in memory.
    Bytes clubs = Repeat({0x0A, 0x00}, 1 << 20);
    std::string logged;
    auto sink = [&logged](std::string_view message) { logged = message; };
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::Shared::ProtoList<Club::Club>>(
        std::span<const std::uint8_t>(clubs), sink));
    EXPECT_NE(logged.find("more than"), std::string::npos) << logged;

    // Key 0x10 is field 2 as a varint, so this list has set flags and no elements at all: flags
    // need a bound as well as records.
    Bytes flags = Repeat({0x10, 0x01}, (1 << 20) + 1);
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::Shared::ProtoList<Club::Member>>(
        std::span<const std::uint8_t>(flags), sink));

    // Repeated array elements nested inside list entries count towards the same bound.
    Bytes ids = Repeat({0xCA, 0x06, 0x00}, (1 << 20) + 1);
    // CA 06 is key 842, field 105 with wire type 2, and the length is 0, so each empty id takes
    // three bytes.
    EXPECT_FALSE(ProtoDataUtility::Deserialize<ProtoData::PlayerBase::QueryInfoRequest>(
        std::span<const std::uint8_t>(ids), sink));
}

TEST(MalformedInput, ManyEntriesDecodeWithoutTrouble) {
    // A long run of flags and empty elements: memory grows with the input, nothing more.
    Bytes list = Repeat({0x0A, 0x00, 0x10, 0x01}, 50000);
    // Each four-byte round adds one empty element and one true flag, so 200,000 bytes give 50,000
    // of both. The bounds tested above must not refuse a list of this size.
    auto decoded = ProtoDataUtility::Deserialize<ProtoData::Shared::ProtoList<ProtoData::Club::Member>>(
        std::span<const std::uint8_t>(list));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Count(), 50000u);
    EXPECT_EQ(decoded->InternalNull.size(), 50000u);
}

}  // namespace
