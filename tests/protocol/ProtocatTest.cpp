// protocat end to end: JSON to bytes to JSON, and the exit code of bad input.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/AllRecords.h"
#include "protocol/RecordName.h"
#include "tests/support/JsonText.h"

namespace {

namespace fs = std::filesystem;

// Runs the protocat binary through the shell and checks its exit code, output and messages.
// Protocat puts the input in a temporary file, redirects the three standard streams and gathers
// the results in a ToolRun, whose exitCode is -1 when the command did not exit normally. Encoded
// output is fed back to decode and compared as parsed JSON. The last test calls the shell itself
// because it needs redirections of its own.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shell splits arguments into words, as it goes into the command unquoted. The process id in
// the directory name keeps test processes apart; calls within one process share the name and must
// not overlap.
ToolRun Protocat(const std::string& arguments, const std::string& input) {
    fs::path dir = fs::temp_directory_path() / ("protocat-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the input is written out before
    // the command opens it.
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = std::string(KESTOVA_PROTOCAT) + " " + arguments + " < " + (dir / "in").string() +
                          " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
    int status = std::system(command.c_str());
    // Both files have to be read before the directory is removed below.
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    fs::remove_all(dir);
    return run;
}

template <class... T>
std::string NamesOf(Zandrell::ProtoData::TypeList<T...>) {
    std::string out;
    ((out += Zandrell::ProtoData::RecordName<T>() + "\n"), ...);
    return out;
}

// The registry is put together from one file a family: a family left out loses its types.
TEST(Protocat, ListNamesEveryRecordTypeOnceInOrder) {
    ToolRun run = Protocat("list", "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, NamesOf(Zandrell::ProtoData::AllRecordTypes{}));
}

TEST(Protocat, EncodesAndDecodesAClubRequest) {
    const std::string json = R"({"Platform":"Android","ClubName":"Bees","Private":true,"MinLevel":-2,
                                 "SocialPlatform":1})";
    ToolRun encoded = Protocat("encode Zandrell.ProtoData.Club.CreateRequest", json);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    // AA 06 is key 810, field 101 with wire type 2, followed by length 7 and the text, 10 bytes in
    // all. The literal is split after \x07 because A is a hex digit and would be read into the
    // escape.
    EXPECT_EQ(encoded.out.substr(0, 10), std::string("\xAA\x06\x07"
                                                     "Android",
                                                     10));

    ToolRun decoded = Protocat("decode Zandrell.ProtoData.Club.CreateRequest", encoded.out);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    nlohmann::json expected = kestova::testing::ParseJson(json);
    expected["Level"] = 0;  // integers are always present, unset strings absent
    EXPECT_EQ(kestova::testing::ParseJson(decoded.out), expected);
}

TEST(Protocat, ListWrappersAndInt64) {
    const std::string json = R"({"ErrorCode":1,"RequestId":0,"LastTicks":638400000000000000,
        "Messages":{"InternalData":[{"MessageId":"m","SendTime":-5},{}],"InternalNull":[false,true]}})";
    ToolRun encoded = Protocat("encode Zandrell.ProtoData.Message.ListMessageResponse", json);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    ToolRun decoded = Protocat("decode Zandrell.ProtoData.Message.ListMessageResponse", encoded.out);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    nlohmann::json out = kestova::testing::ParseJson(decoded.out);
    EXPECT_EQ(out["LastTicks"].get<std::int64_t>(), 638400000000000000);
    EXPECT_EQ(out["Messages"]["InternalNull"], kestova::testing::ParseJson("[false,true]"));
    EXPECT_EQ(out["Messages"]["InternalData"][0]["SendTime"], -5);
    EXPECT_EQ(out["Messages"]["InternalData"][0]["MessageId"], "m");
}

TEST(Protocat, BadInputExitsTwoWithAMessage) {
    struct Case {
        const char* arguments;
        std::string input;
    };
    // Among these, 3000000000 is above the int32 maximum of 2147483647, the byte 08 is a key with
    // no value, and the last two have an unknown command and no type name.
    const Case cases[] = {
        {"encode Zandrell.ProtoData.Club.NoSuchThing", "{}"},
        {"encode Zandrell.ProtoData.Club.CreateRequest", "{not json"},
        {"encode Zandrell.ProtoData.Club.CreateRequest", R"({"Nope":1})"},
        {"encode Zandrell.ProtoData.Club.CreateRequest", R"({"MinLevel":"3"})"},
        {"encode Zandrell.ProtoData.Club.CreateRequest", R"({"MinLevel":3000000000})"},
        {"encode Zandrell.ProtoData.Club.Club", R"({"Members":{"InternalData":[1]}})"},
        {"decode Zandrell.ProtoData.BaseResponse", "\x08"},
        {"decode Zandrell.ProtoData.Message.ListMessageResponse", std::string("\xB2\x06\x01\x30", 4)},
        {"frobnicate Zandrell.ProtoData.BaseResponse", ""},
        {"encode", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = Protocat(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("protocat: "), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
}

// Input that cannot be read and output that cannot be written are failures too, never an abort or a 0.
TEST(Protocat, UnreadableInputAndFullDiskExitTwo) {
    const std::string tool = KESTOVA_PROTOCAT;
    // A directory such as / can be opened but not read as a file, <&- starts the tool with
    // standard input closed, and writes to /dev/full fail for lack of space. The printf bytes 08
    // 01 are a complete field, so there it is the write that fails.
    const std::string cases[] = {
        tool + " decode Zandrell.ProtoData.BaseResponse < /",
        tool + " encode Zandrell.ProtoData.BaseResponse < /",
        tool + " decode Zandrell.ProtoData.BaseResponse <&-",
        tool + " list > /dev/full",
        "printf '\\010\\001' | " + tool + " decode Zandrell.ProtoData.BaseResponse > /dev/full",
    };
    for (const std::string& command : cases) {
        SCOPED_TRACE(command);
        // The parentheses put a whole pipeline under one redirection; its status is that of the
        // last command, the tool.
        int status = std::system(("(" + command + ") 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // A tool killed by a signal can reach us as an ordinary shell status above 128, which this
        // comparison also rejects.
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

}  // namespace
