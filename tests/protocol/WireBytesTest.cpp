// The byte examples of the message tables, each encoded and decoded, and the decoding rules they imply.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/ServerError.h"

namespace {

namespace ProtoData = Zandrell::ProtoData;
using ProtoData::ProtoDataUtility;
using Bytes = std::vector<std::uint8_t>;

// The tests hold the wire format to literal bytes written as spaced hex pairs, which Hex turns
// into a byte vector; empty text gives no bytes. ByteExamples builds a table of records with their
// expected bytes, and one test runs it in both directions. The remaining tests feed hand-written
// bytes to Decoded for input the encoder would not produce, such as missing, unknown, reordered or
// repeated fields, and compare the utility's vector, stream and segment forms.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
    return bytes;
}

// A failed decode is recorded as a test failure and yields a default record, so the caller can go
// on. ASSERT_TRUE would not compile here, because it returns without a value.
template <class T>
T Decoded(const Bytes& bytes) {
    std::optional<T> record = ProtoDataUtility::Deserialize<T>(std::span<const std::uint8_t>(bytes));
    EXPECT_TRUE(record.has_value());
    return record.value_or(T{});
}

// The two std::function members hide the record type, which lets examples of different types share
// one vector.
struct ByteExample {
    const char* what;
    std::function<Bytes()> encode;
    const char* hex;
    std::function<bool(const Bytes&)> decodesBack;  // decodes the bytes and compares with the record
};

// Both lambdas capture the record by value because they run after this function has returned. T
// needs operator== for the way back.
template <class T>
ByteExample Example(const char* what, T record, const char* hex) {
    return {what, [record] { return ProtoDataUtility::Serialize(record); }, hex,
            [record](const Bytes& bytes) { return Decoded<T>(bytes) == record; }};
}

std::vector<ByteExample> ByteExamples() {
    using namespace ProtoData;
    std::vector<ByteExample> examples;

    // A key is the field number times 8 plus the wire type, as a varint. Field 101 with type 2 is
    // 810, written AA 06; then come the length 3 and the text.
    Storage::TableWriteRequest tableWrite;
    tableWrite.TableName = "abc";
    examples.push_back(
        Example("storage request starts at 101 with no header", tableWrite, "AA 06 03 61 62 63"));

    BaseResponse success;
    success.ErrorCode = ServerError::None;
    examples.push_back(Example("reply writes RequestId 0 too", success, "08 01 10 00"));

    // The value is sign-extended to 64 bits, and 64 bits in groups of seven take ten bytes: nine
    // FF and a final 01. The zeros after it are fields 2 to 5.
    Leaderboard::RewardItem negative;
    negative.Stage = -1;
    examples.push_back(Example("int32 -1 takes ten value bytes", negative,
                               "08 FF FF FF FF FF FF FF FF FF 01 10 00 18 00 20 00 28 00"));

    // E0 06 is the key of Coins, field 108. The 80 07 00 after it is field 112, a plain integer
    // that is written even when it is 0.
    PlayerBase::UpdateInfoRequest coinsZero;
    coinsZero.Coins = 0;
    examples.push_back(Example("optional int32 0 is written, unset is not", coinsZero, "E0 06 00 80 07 00"));

    Message::ListMessageRequest ticksZero;
    ticksZero.LastTicks = "0";
    examples.push_back(Example("LastTicks \"0\" is a one-byte string", ticksZero, "D2 06 01 30"));
    Message::ListMessageRequest ticksEmpty;
    ticksEmpty.LastTicks = "";
    examples.push_back(Example("empty string is written with length 0", ticksEmpty, "D2 06 00"));
    examples.push_back(Example("null strings are absent", Message::ListMessageRequest{}, ""));

    PlayerBase::QueryInfoRequest ids;
    ids.PlayerIds = {{"a", std::nullopt, "b"}};
    // This entry is built by hand because Example expects the same record back, and here the null
    // is lost: three entries go in and two come out.
    examples.push_back({"null array element is left out", [ids] { return ProtoDataUtility::Serialize(ids); },
                        "CA 06 01 61 CA 06 01 62",
                        [](const Bytes& bytes) {
                            auto decoded = Decoded<PlayerBase::QueryInfoRequest>(bytes);
                            return decoded.PlayerIds == NullableArray<std::string>{{"a", "b"}};
                        }});

    examples.push_back(Example("LatestTicks 0 is written", Club::GetLatestClubMessageRequest{}, "D8 06 00"));
    examples.push_back(Example("Private false and MinLevel 0 are written", Club::Club{},
                               "08 00 30 00 38 00 40 00 48 00 50 00"));

    // An empty wrapper adds 5A 00, field 11 with length 0, to the bytes of the default club above.
    // A null wrapper adds nothing, so the two stay distinguishable.
    Club::Club emptyMembers;
    emptyMembers.Members.emplace();
    examples.push_back(Example("empty list wrapper is written with length 0", emptyMembers,
                               "08 00 30 00 38 00 40 00 48 00 50 00 5A 00"));

    Club::LeaveRequest leave;
    leave.PlayerId = "p";
    leave.ClubId = "c";
    examples.push_back(Example("null SuccessorId has no field 107", leave, "CA 06 01 70 D2 06 01 63"));

    // The keys are those of fields 106, 109, 110, 114 and 115; the null strings between them leave
    // gaps in the numbering.
    examples.push_back(Example("SocialPlatform 0 and the other integers are written",
                               PlayerBase::UpdateGameDataRequest{},
                               "D0 06 00 E8 06 00 F0 06 00 90 07 00 98 07 00"));
    examples.push_back(
        Example("Read false and ExpiredTime 0 are written", Message::Message{}, "28 00 50 00 58 00 60 00"));

    Club::GetMessageResponse chat;
    chat.ErrorCode = ServerError::None;
    Club::Message line;
    line.Content = "hi";
    chat.Messages.emplace();
    // The null entry still needs an element here, since flags are matched by position. It is
    // written as 0A 02 20 00, and the wrapper's length is 8 + 4 + 4 = 16, hex 10.
    chat.Messages->InternalData = {line, Club::Message{}};
    chat.Messages->InternalNull = {false, true};
    examples.push_back(Example("list wrapper: elements as field 1, then flags as field 2", chat,
                               "08 01 10 00 AA 06 10 0A 06 12 02 68 69 20 00 0A 02 20 00 10 00 10 01"));

    PlayerBase::RegisterRequest header;
    header.Platform = "Android";
    header.Channel = "Official";
    header.AppVersion = "1.0";
    header.Group = "Normal";
    examples.push_back(Example("request header in 101 to 104", header,
                               "AA 06 07 41 6E 64 72 6F 69 64 B2 06 08 4F 66 66 69 63 69 61 6C "
                               "BA 06 03 31 2E 30 C2 06 06 4E 6F 72 6D 61 6C"));

    // C2 0C is 66 + 12 * 128 = 1602, which is field 200 with type 2. The last key, 80 0D, is field
    // 208 with type 0.
    Analytics::PurchasingV2Request purchase;
    purchase.DeviceId = "d";
    purchase.OrderId = "o";
    examples.push_back(
        Example("numbering continues at 200 after 106", purchase, "D2 06 01 64 C2 0C 01 6F 80 0D 00"));

    // The two reply integers, fields 1 and 2, come before the jackpot's own fields 100, 104 and
    // 105.
    Jackpot::JackpotResponse jackpot;
    jackpot.JackpotId = "j";
    examples.push_back(
        Example("jackpot reply fields start at 100", jackpot, "08 00 10 00 A2 06 01 6A C0 06 00 C8 06 00"));
    return examples;
}

TEST(WireBytes, ByteExamplesEncodeAndDecodeBack) {
    for (const ByteExample& example : ByteExamples()) {
        SCOPED_TRACE(example.what);
        Bytes expected = Hex(example.hex);
        EXPECT_EQ(example.encode(), expected);
        // Decoding starts from the expected bytes, not from the encoder's output, so matching
        // mistakes in encoder and decoder cannot cancel out.
        EXPECT_TRUE(example.decodesBack(expected));
    }
}

TEST(WireBytes, MissingFieldsDecodeAsZeroOrNull) {
    using namespace ProtoData;
    BaseResponse onlyCode = Decoded<BaseResponse>(Hex("08 01"));
    EXPECT_EQ(onlyCode.ErrorCode, ServerError::None);
    EXPECT_EQ(onlyCode.RequestId, 0);
    EXPECT_FALSE(onlyCode.ExtraState.has_value());

    // Empty input is a valid record. Its error code reads as Unknown, so a reply without a code is
    // not taken for success, which is the explicit code 1.
    BaseResponse nothing = Decoded<BaseResponse>({});
    EXPECT_EQ(nothing, BaseResponse{});
    EXPECT_EQ(nothing.GetErrorCode(), ServerError::Unknown);

    EXPECT_FALSE(Decoded<PlayerBase::DownloadGameDataResponse>(Hex("08 01")).Data.has_value());
    // Club is field 102. The bytes hold only fields 1 and 105, so it stays null.
    EXPECT_FALSE(Decoded<Club::MyClubResponse>(Hex("08 01 CA 06 00")).Club.has_value());
    EXPECT_FALSE(Decoded<Club::GetMessageResponse>(Hex("08 01")).Messages.has_value());
    EXPECT_FALSE(Decoded<Club::Club>(Hex("08 00")).Members.has_value());
    // A length of 0 is enough to make the wrapper present, unlike the club two lines up that lacks
    // field 11.
    auto emptyList = Decoded<Club::Club>(Hex("5A 00")).Members;
    ASSERT_TRUE(emptyList.has_value());
    EXPECT_EQ(emptyList->Count(), 0u);
    EXPECT_FALSE(Decoded<PlayerBase::UpdateInfoRequest>(Hex("80 07 00")).Coins.has_value());
    EXPECT_EQ(Decoded<PlayerBase::UpdateInfoRequest>(Hex("E0 06 00")).Coins, std::optional<std::int32_t>(0));
    EXPECT_EQ(Decoded<Message::ListMessageRequest>(Hex("D2 06 00")).LastTicks,
              std::optional<std::string>(""));
}

TEST(WireBytes, UnknownFieldsOfEveryWireTypeAreSkipped) {
    using namespace ProtoData;
    // PlayerInfo field 9 as a varint, then fields 20 to 24 as fixed64, bytes, group and fixed32.
    auto player = Decoded<PlayerBase::PlayerInfo>(
        Hex("0A 01 70 48 05 A1 01 01 02 03 04 05 06 07 08 A2 01 02 FF FF AB 01 08 01 AC 01 C5 01 01 02 03 04 "
            "50 07"));
    EXPECT_EQ(player.PlayerId, std::optional<std::string>("p"));
    // Level is the last field in the bytes, so it reads as 7 only if each skip consumed exactly
    // its field's length.
    EXPECT_EQ(player.Level, 7);

    // A newer back-end's field in a nested record.
    auto club = Decoded<Club::MyClubResponse>(Hex("B2 06 05 F8 06 01 08 03"));
    ASSERT_TRUE(club.Club.has_value());
    // The nested record is five bytes long: F8 06 01 is the unknown field 111, and 08 03 is Rank,
    // which must still be read after it.
    EXPECT_EQ(club.Club->Rank, 3);
}

TEST(WireBytes, DecodingOrderAndRepetition) {
    using namespace ProtoData;
    Leaderboard::Rank inOrder = Decoded<Leaderboard::Rank>(Hex("08 02 12 01 61 38 09"));
    Leaderboard::Rank reversed = Decoded<Leaderboard::Rank>(Hex("38 09 12 01 61 08 02"));
    EXPECT_EQ(inOrder, reversed);

    // The same bytes read as a TopPlayer take field 7 as Stage.
    auto top = Decoded<Leaderboard::TopPlayer>(Hex("08 02 12 01 61 38 09"));
    EXPECT_EQ(top.Stage, 9);
    EXPECT_EQ(top.Score(), 0);

    // A nested record that arrives twice merges field by field; arrays and list entries append.
    auto download = Decoded<PlayerBase::DownloadGameDataResponse>(Hex("AA 06 03 0A 01 68 AA 06 02 18 05"));
    ASSERT_TRUE(download.Data.has_value());
    // HashCode comes only from the first occurrence and Ticks only from the second, so replacing
    // the record instead of merging would lose the hash.
    EXPECT_EQ(download.Data->HashCode, std::optional<std::string>("h"));
    EXPECT_EQ(download.Data->Ticks, 5);
    // The entries of an array need not be adjacent: field 1 stands between the two ids.
    auto ids = Decoded<PlayerBase::QueryPlayerIdResponse>(Hex("AA 06 01 61 08 01 AA 06 01 62"));
    EXPECT_EQ(ids.PlayerIds, (NullableArray<std::string>{{"a", "b"}}));
    auto list =
        Decoded<Shared::ProtoList<Leaderboard::RewardItem>>(Hex("10 01 0A 02 08 04 12 02 00 01 0A 00"));
    // Elements and flags are collected separately and may differ in number: two elements arrive
    // here with three flags, one single and two packed.
    EXPECT_EQ(list.InternalData.size(), 2u);
    EXPECT_EQ(list.InternalData[0].Stage, 4);
    EXPECT_EQ(list.InternalNull, (std::vector<bool>{true, false, true}));  // packed flags are accepted too

    // An ask carries the request header but is an element record.
    auto ask = Decoded<Club::AskForHelp>(Hex("AA 06 01 41 CA 06 01 70 F0 06 03"));
    EXPECT_EQ(ask.Platform, std::optional<std::string>("A"));
    EXPECT_EQ(ask.PlayerId, std::optional<std::string>("p"));
    EXPECT_EQ(ask.RequiredCount, 3);
}

TEST(WireBytes, AcceptRequestIsTheSameForAcceptAndReject) {
    ProtoData::Club::AcceptRequest accept;
    accept.PlayerId = "me";
    accept.InviterId = "them";
    accept.ClubId = "club";
    accept.SocialPlatform = 2;
    ProtoData::Club::AcceptRequest reject = accept;
    EXPECT_EQ(ProtoDataUtility::Serialize(accept), ProtoDataUtility::Serialize(reject));
}

TEST(WireBytes, UtilityFormsAgree) {
    ProtoData::Club::CreateRequest request;
    request.ClubName = "Bees";
    // A negative value puts bytes above 7F into the output, so the comparison also covers the step
    // from uint8_t to char in the stream form.
    request.MinLevel = -3;
    Bytes bytes = ProtoDataUtility::Serialize(request);

    std::ostringstream out;
    ASSERT_TRUE(ProtoDataUtility::Serialize(out, request));
    EXPECT_EQ(out.str(), std::string(bytes.begin(), bytes.end()));

    std::istringstream in(out.str());
    // The left side is an optional, so a failed decode compares unequal and fails the test too.
    EXPECT_EQ(ProtoDataUtility::Deserialize<ProtoData::Club::CreateRequest>(in), request);

    // Offset 2 and the exact count must keep the decoder off the EE bytes on both sides; reading
    // any of them would change the result or fail.
    Bytes framed = {0xEE, 0xEE};
    framed.insert(framed.end(), bytes.begin(), bytes.end());
    framed.push_back(0xEE);
    EXPECT_EQ(ProtoDataUtility::Deserialize<ProtoData::Club::CreateRequest>(
                  std::span<const std::uint8_t>(framed), 2, bytes.size()),
              request);
}

}  // namespace
