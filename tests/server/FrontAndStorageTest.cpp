// The HTTP front and the file: paths, hostile bodies and args, the time and configuration services, a broken
// or newer database, the simulated network's pictures and the operator's commands.
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/BaseResponse.h"
#include "protocol/Club.h"
#include "protocol/Message.h"
#include "protocol/Storage.h"
#include "server/Database.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

using PD::BaseResponse;
using PD::ServerError;

// These tests reach the back-end at several levels: raw HTTP posts to a Running server, direct
// calls on Backend::Serve and Database, the Base64 functions by themselves, and the command-line
// tool run through the shell. Code and MyClubBytes turn protocol records into the byte strings
// HTTP carries and back, so a test can also send bytes no real client would. Tests that need files
// build their own TempFolder before anything that opens a file in it, so the folder outlives its
// users. The storage tests hand a database file from one owner to the next, and each owner closes
// it first.
std::int32_t Code(const Posted& posted) {
    auto reply = PD::ProtoDataUtility::Deserialize<BaseResponse>(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(posted.body.data()), posted.body.size()));
    // A body that does not decode gives -1, so the caller compares a number instead of reading an
    // empty optional.
    return reply ? reply->ErrorCode : -1;
}

std::string MyClubBytes(const std::string& id) {
    PD::Club::MyClubRequest request;
    request.PlayerId = id;
    auto bytes = PD::ProtoDataUtility::Serialize(request);
    return std::string(bytes.begin(), bytes.end());
}

// The standard's own vectors both ways, every byte value through and back, and text outside the alphabet.
TEST(Base64, StandardVectorsRoundTripsAndRefusals) {
    // The lengths cover each padding form: three bytes fill a group and need none, one byte left
    // over gives "==" and two give "=".
    const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(EncodeBase64(bytes), text);
        EXPECT_EQ(DecodeBase64(text), bytes);
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Dropping 0, 1 or 2 leading bytes leaves 256, 255 or 254, whose remainders modulo 3 are 1, 0
    // and 2, so each padding form is met with the long input too.
    for (std::size_t cut = 0; cut < 3; ++cut)
        EXPECT_EQ(DecodeBase64(EncodeBase64(all.substr(cut))), all.substr(cut));
    // One case each: a foreign character after a full group, a letter after the padding, a space
    // inside, and a trailing newline. Whitespace is refused, not skipped.
    for (const char* bad : {"Zm9v!", "Zg=x", "Z g=", "Zm9v\n"}) EXPECT_FALSE(DecodeBase64(bad)) << bad;
}

class Front : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the server closes its database before the folder
    // that holds it goes.
    TempFolder folder;
    Running server{folder.path / "backend.db"};
};

TEST_F(Front, PathsArgsAndBodies) {
    httplib::Client client("127.0.0.1", server.port());
    for (const std::string path : {"/", "/container/club", "/container/club/x", "/container/nope/1",
                                   "/container/club/999", "/social/9/picture", "/../etc/passwd"}) {
        SCOPED_TRACE(path);
        auto result = client.Post(path, "", "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
    }
    const std::string good = MyClubBytes("ann");
    struct Case {
        const char* what;
        std::string body;
        std::int32_t code;
    };
    // The bad args fail at different stages. "%25%25%25" is form-decoded to "%%%", which is not
    // Base64, while the next two are sound Base64 around bytes that do not form the record. The
    // Base64 text is escaped because '+' and '=' have a meaning of their own in a form body.
    const Case cases[] = {
        {"no args", "requestId=1", ServerError::InvalidParameter},
        {"args not Base64", "requestId=1&args=%25%25%25", ServerError::InvalidParameter},
        {"truncated record", "requestId=1&args=" + Escaped(Base64(good.substr(0, good.size() - 2))),
         ServerError::InvalidParameter},
        {"a wrong record", "requestId=1&args=" + Escaped(Base64(std::string("\x08\x01\x12\x05xx", 5))),
         ServerError::InvalidParameter},
        {"a sound request", "requestId=1&args=" + Escaped(Base64(good)), ServerError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = client.Post("/container/club/411", c.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        // A refused request is still HTTP 200; the refusal travels as the error code inside the
        // reply record.
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(Code({result->status, result->body}), c.code);
    }
    // More than 8 MB is refused before it is read.
    std::string huge = "requestId=1&args=" + std::string(8 * 1024 * 1024 + 10, 'A');
    // The body is 8,388,608 + 10 characters of args after a 17-character prefix, 8,388,635 in all,
    // so it is just over the limit.
    auto refused = client.Post("/container/club/411", huge, "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413) << Code({refused->status, refused->body}) << " " << refused->body.size();
    // A row far above the library's own 8 KB form limit still arrives.
    Player writer(server, "writer");
    PD::Club::MyClubRequest mine;
    mine.PlayerId = "writer";
    // Sent before the storage row so that writer.tokens holds the player's token when the header
    // below is built by hand from it.
    writer.Send<PD::Club::MyClubResponse>("club", 411, mine);
    PD::Storage::TableWriteRequest row;
    row.TableName = "events";
    // 204,800 bytes: far over 8 KB, yet well under the 8 MB limit even when Base64 adds a third.
    row.Payload = std::string(200 * 1024, 'p');
    auto bytes = PD::ProtoDataUtility::Serialize(row);
    EXPECT_EQ(Code(PostRaw(server.port(), "/container/storage/101", std::string(bytes.begin(), bytes.end()),
                           {{"Kestova-Tokens", "writer=" + writer.tokens["writer"]}})),
              ServerError::None);
}

TEST_F(Front, TimeAndConfiguration) {
    httplib::Client client("127.0.0.1", server.port());
    auto time = client.Get("/container/synctime?requestId=1");
    ASSERT_TRUE(time);
    ASSERT_EQ(time->body.size(), 8u);
    // The eight bytes are little-endian, so the loop starts at the last one: 02 01 followed by
    // zeros gives 0x0102, or 258. The cast to unsigned char matters, because a negative char would
    // be sign-extended and set all the higher bits.
    std::int64_t ticks = 0;
    for (int i = 7; i >= 0; --i)
        ticks = (ticks << 8) | static_cast<unsigned char>(time->body[static_cast<std::size_t>(i)]);
    EXPECT_EQ(ticks, kStartTicks);
    auto config = client.Get("/container/gameconfig/101?requestId=2");
    ASSERT_TRUE(config);
    const char* content = std::getenv("KESTOVA_CONTENT_DIR");
    // Must stop the test here, since building a std::string from a null pointer is undefined.
    ASSERT_NE(content, nullptr) << "run under ctest, which names the content folder";
    std::ifstream shipped(std::string(content) + "/bundles/config.assetbundle/server.json");
    EXPECT_EQ(config->body, std::string(std::istreambuf_iterator<char>(shipped), {}));
}

TEST(Storage, ABrokenFileIsMovedAsideAndANewerSchemaRefused) {
    TempFolder folder;
    const auto file = folder.path / "backend.db";
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the server opens the file.
    std::ofstream(file) << "this is not a database at all, just some text that happens to be here";
    {
        // The inner scope ends the server before the file is opened again further down.
        Running server(file);
        Player ann(server, "ann");
        EXPECT_EQ(Code(PostRaw(server.port(), "/container/club/411", MyClubBytes("ann"))), ServerError::None);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path / "backend.db.corrupt"));

    // Another program's SQLite file is not ours either.
    const auto foreign = folder.path / "foreign.db";
    sqlite3* db = nullptr;
    // This file is valid SQLite with a table of its own, so it is the content that gets it moved
    // aside, not a failure to open.
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE songs (title TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    { Database opened(foreign); }
    EXPECT_TRUE(std::filesystem::exists(folder.path / "foreign.db.corrupt"));

    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // user_version is a number SQLite keeps in the file for the application; 99 stands for a
    // schema later than this code knows. Such a file is refused with an exception, unlike the
    // broken one above.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(Database newer(file), NewerSchemaError);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "backend.db.corrupt.corrupt"));
}

// Statements are compiled once per connection and lent out: a text in use twice at once gets a second
// statement, and one left mid-step hands back its snapshot, so the reader sees later commits.
TEST(Storage, KeptStatementsNeitherCollideNorHoldOldSnapshots) {
    TempFolder folder;
    // The writer opens first and creates the file and its tables; a read-only connection could
    // not.
    Database writer(folder.path / "backend.db");
    Database reader(folder.path / "backend.db", Database::ReadOnly{});
    auto add = [&](const std::string& id, std::int64_t level) {
        Database::Transaction transaction(writer);
        writer.Prepare("INSERT INTO players (player_id, token, level, created) VALUES (?1, 't', ?2, 0)")
            .Bind(id, level)
            .Run();
        transaction.Commit();
    };
    add("ann", 1);
    add("bob", 2);
    constexpr const char* kAtLeast = "SELECT player_id FROM players WHERE level >= ?1 ORDER BY player_id";
    std::vector<std::string> pairs;
    {
        // Inner and outer share one text on purpose. If they also shared one statement, binding 2
        // for the inner loop would disturb the outer one. As it is, the outer yields ann and bob,
        // and for each the inner yields only bob, whose level is 2.
        Statement outer = reader.Prepare(kAtLeast);
        outer.Bind(std::int64_t{1});
        while (outer.Step()) {
            Statement inner = reader.Prepare(kAtLeast);
            inner.Bind(std::int64_t{2});
            while (inner.Step()) pairs.push_back(outer.Text(0) + "/" + inner.Text(0));
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"ann/bob", "bob/bob"}));

    {
        Statement left = reader.Prepare(kAtLeast);
        // Both levels are at least 0, so one Step leaves a row unread and the statement goes out
        // of scope in the middle of its result.
        left.Bind(std::int64_t{0});
        ASSERT_TRUE(left.Step());  // one row read, the other left
    }
    add("cid", 3);
    Statement count = reader.Prepare("SELECT count(*) FROM players");
    ASSERT_TRUE(count.Step());
    // Had the abandoned statement kept its read snapshot, the reader would still count 2 here,
    // without cid.
    EXPECT_EQ(count.Int(0), 3);
}

TEST(Storage, OperatorCommands) {
    TempFolder folder;
    const std::string tool = KESTOVA_BACKEND_TOOL;
    const std::string db = (folder.path / "backend.db").string();
    // The arguments pass through the shell, hence the single quotes around JSON below. The result
    // is the tool's exit code, or -1 when it did not exit normally.
    auto run = [&](const std::string& args) {
        int status = std::system(
            (tool + " " + args + " --db " + db + " >" + (folder.path / "out").string() + " 2>/dev/null")
                .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("notice --all --tag NOTICE --content '{\"title\":\"hi\"}' --expires-days 3"), 0);
    EXPECT_EQ(run("notice --to ann --content '{\"code\":\"{}\"}' --platform Linux --max-version 2.0"), 0);
    // Exit code 2 marks refused arguments: content that is not JSON, an id with a space, and a
    // notice with neither --all nor --to.
    EXPECT_EQ(run("notice --to ann --content 'not json'"), 2);
    EXPECT_EQ(run("notice --to 'bad id' --content '{}'"), 2);
    EXPECT_EQ(run("notice --content '{}'"), 2);
    EXPECT_EQ(run("reports"), 0);
    Running server(folder.path / "backend.db");
    Player ann(server, "ann");
    PD::Message::ListMessageRequest list;
    list.PlayerId = "ann";
    auto listed = ann.Send<PD::Message::ListMessageResponse>("message", 503, list);
    ASSERT_TRUE(listed.Messages);
    // The two accepted notices, one for everyone and one for ann, both reach her; the three
    // refused commands left nothing to list.
    EXPECT_EQ(listed.Messages->Count(), 2u) << "no welcome notices once the operator wrote some";
}

TEST(Storage, PicturesOfTheSimulatedNetwork) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "content" / "simulated");
    std::ofstream(folder.path / "content" / "simulated" / "social_users.json")
        << R"([{"id":"7","name":"A","token":"t","picture":"a.png"},{"id":"8","name":"B","token":"u","picture":"../x.png"},
              {"id":"x9","token":"v"}])";
    std::ofstream(folder.path / "content" / "simulated" / "a.png") << "PNGDATA";
    BackendOptions options;
    options.database = folder.path / "backend.db";
    options.content = folder.path / "content";
    Backend backend(std::move(options));
    Call call;
    call.method = "GET";
    call.path = "/social/7/picture";
    // Serve is called directly with a hand-made Call, so no port or HTTP client takes part.
    auto picture = backend.Serve(call);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, "PNGDATA");
    EXPECT_EQ(picture.contentType, "image/png");
    // User 8 names a picture outside the content folder, x9 has an id that is no number and names
    // no picture, and 1 is not in the list.
    for (const std::string path : {"/social/8/picture", "/social/x9/picture", "/social/1/picture"}) {
        call.path = path;
        EXPECT_EQ(backend.Serve(call).status, 404) << path;
    }
}

}  // namespace
}  // namespace kestova::server::test
