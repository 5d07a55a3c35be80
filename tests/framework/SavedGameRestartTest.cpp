/*
 * Checks that what one process saves is read back by the next, and that a broken or oversized
 * saved game is set aside while play goes on. Each start of the game is a forked child that opens
 * the store file anew and answers with its exit code, because a failed expectation inside it would
 * not reach the parent's results. The parent reopens the file with all singletons reset and looks
 * at the raw strings as well as the loaded data. Work has to be saved explicitly before a child
 * ends or the file is reopened.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonDataDefinitions.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

// A small record for these tests; its type name is the key it is stored under.
struct PurchasingRecord : SingletonData<PurchasingRecord> {
    static constexpr const char* kTypeName = "PurchasingData";
    std::vector<std::string> packages;
};
void to_json(nlohmann::json& j, const PurchasingRecord& r) {
    j = {{"packages", r.packages}};
}
void from_json(const nlohmann::json& j, PurchasingRecord& r) {
    // A record without this field loads as an empty list.
    r.packages = j.value("packages", std::vector<std::string>{});
}

// Runs `body` in a separate process on a store opened from `file`; its exit code is the result.
int InChildProcess(const std::string& file, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The child inherits the parent's singletons. They are dropped and the store is opened
        // again, so that the child works from the file and not from memory copied by the fork.
        SingletonRegistry::ResetAll();
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
        const int code = body();
        // Leaves without running destructors or exit handlers, so the test framework inherited
        // from the parent does not finish a second time, and nothing is saved that the body did
        // not save itself.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code. It gives -1, which a normal exit cannot, as
    // those are 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SavedGameRestartTest : public ::testing::Test {
protected:
    void SetUp() override { SingletonRegistry::ResetAll(); }
    void TearDown() override { SingletonRegistry::ResetAll(); }
    // This process opens the file fresh, as the next start of the game would.
    PlatformKeyValueStore& Reopen() { return Reopen(file_); }
    PlatformKeyValueStore& Reopen(const std::string& file) {
        // Resetting first drops data loaded earlier, so the next Get has to read it from the file.
        SingletonRegistry::ResetAll();
        auto store = std::make_unique<PlatformKeyValueStore>(file);
        // Taken before the move: PlayerPrefsHelper owns the store from then on, and the reference
        // returned here is good until the next reset or replacement.
        auto* s = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
        return *s;
    }
    TempFolder tmp_;
    // Built from the folder above, so it has to stay declared after it.
    std::string file_ = tmp_.path() + "/prefs.sqlite";
};

TEST_F(SavedGameRestartTest, ProgressSurvivesARestartExactlyAsSaved) {
    std::string playerId;
    ASSERT_EQ(InChildProcess(file_,
                             [] {
                                 auto& data = GameDataHelper::Get();
                                 data.SetGroupValue("player", "lastPlayLevel", 12);
                                 data.SetGroup2Value("theme", "coffee_shop", "sofa", "2");
                                 data.SetValue("PlayLevelTime", 1.0 / 3.0);
                                 data.SetValue("big", int64_t{1234567890123456789});
                                 data.SetValue("purchasing_completed", Json::array({Json{{"id", "gold"}}}));
                                 // Called for its effect: the id is created now, so that it is
                                 // part of the save below.
                                 data.GetPlayerId();
                                 if (!data.Save()) return 1;
                                 // Changed after the save: must not survive.
                                 data.SetValue("PlayDaily", 99);
                                 // The record is flushed on its own and then the store is saved.
                                 // That second save must not carry along the game data changed
                                 // just above.
                                 PurchasingRecord::Get().packages = {"pack_1"};
                                 PurchasingRecord::Get().FlushData();
                                 return PlayerPrefsHelper::Store().Save() ? 0 : 2;
                             }),
              0);

    auto& store = Reopen();
    const std::string raw = store.GetString("_Kestova_GameData.dat");
    // A third is written with 15 significant digits. The comma in the searched text makes sure
    // that no further digit follows.
    EXPECT_NE(raw.find("\"PlayLevelTime\":0.333333333333333,"), std::string::npos) << raw;
    // An integer this long goes through the same 15 digits, so its last digits are lost and it
    // comes back in exponent form.
    EXPECT_NE(raw.find("\"big\":1.23456789012346E+18"), std::string::npos) << raw;
    EXPECT_EQ(raw.find(' '), std::string::npos) << "compact text";
    auto& data = GameDataHelper::Get();
    EXPECT_EQ(SavedValue::ToInt(data.GetGroupValue("player", "lastPlayLevel", Json(1))), 12);
    EXPECT_EQ(data.GetGroup2Value("theme", "coffee_shop", "sofa", Json("1")), Json("2"));
    EXPECT_EQ(data.GetValue("purchasing_completed", Json())[0]["id"], "gold");
    EXPECT_FALSE(data.HasValue({"PlayDaily"}));
    EXPECT_EQ(data.GetPlayerId().size(), 36u);
    EXPECT_EQ(PurchasingRecord::Get().packages, (std::vector<std::string>{"pack_1"}));
    // The child compares with its own copy of this variable, made at the fork.
    playerId = data.GetPlayerId();

    // And once more: the id read back is the one that was saved, not a new one.
    ASSERT_EQ(InChildProcess(file_, [&] { return GameDataHelper::Get().GetPlayerId() == playerId ? 0 : 3; }),
              0);
}

TEST_F(SavedGameRestartTest, BrokenSavedGameAndRecordAreKeptAcrossRestarts) {
    // Cut off in the middle. The player part is readable by itself, but the text is refused as a
    // whole.
    const std::string broken = "{\"player\":{\"lastPlayLevel\":40},\"pack\":";
    {
        auto& store = Reopen();
        store.SetString("_Kestova_GameData.dat", broken);
        // Records are stored encoded, so plain words fail at decoding, before any JSON is read.
        store.SetString("PurchasingData", "this is not base64");
        ASSERT_TRUE(store.Save());
    }
    // The next start finds both broken, logs, keeps copies, plays on and saves.
    ASSERT_EQ(InChildProcess(file_,
                             [] {
                                 // Has to be in place before the first Get calls, since that is
                                 // when the broken texts are read and logged.
                                 engine::ScopedLogCapture logs;
                                 auto& data = GameDataHelper::Get();
                                 if (data.TOString() != "{}") return 1;
                                 if (!PurchasingRecord::Get().packages.empty()) return 2;
                                 if (logs.Count(engine::LogType::Error) < 2) return 3;
                                 data.SetValue("PlayDaily", 1);
                                 PurchasingRecord::Get().FlushData();
                                 return data.Save() ? 0 : 4;
                             }),
              0);
    auto& store = Reopen();
    // The copies match the broken texts exactly, while the original keys now hold what was saved
    // afterwards.
    EXPECT_EQ(store.GetString("_Kestova_GameData.dat.corrupt"), broken);
    EXPECT_EQ(store.GetString("PurchasingData.corrupt"), "this is not base64");
    EXPECT_EQ(store.GetString("_Kestova_GameData.dat"), "{\"PlayDaily\":1}");
    // Read through PlayerPrefsHelper, which decodes the record; the store itself would give the
    // encoded text.
    EXPECT_EQ(PlayerPrefsHelper::GetString("PurchasingData"), "{\"packages\":[]}");
}

TEST_F(SavedGameRestartTest, SavedGamePastItsBoundsIsKeptAsideAndTheGameStartsAgain) {
    // Taken from the engine, so the size row below follows the limit if it changes.
    const std::size_t maxBytes = engine::LimitOf(engine::JsonKind::SavedGame).maxBytes;
    // Larger than the back-end takes in one upload (8 MB), as a long chat cache makes it.
    const std::string chat = "{\"player\":{\"lastPlayLevel\":40},\"chat\":\"" + std::string(9'000'000, 'c') + "\"}";
    // The field "loads" says whether the text should be accepted as it is.
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // The first row is well-formed and refused for its depth alone. In the size row the text
    // around the letters takes 8 characters, so maxBytes - 7 letters make exactly maxBytes + 1.
    const Case cases[] = {
        {"nested 50,000 deep", "{\"a\":" + std::string(50'000, '[') + std::string(50'000, ']') + "}", false},
        {"50,000 unterminated brackets", "{\"a\":" + std::string(50'000, '['), false},
        {"one byte over the size", "{\"a\":\"" + std::string(maxBytes - 7, 'x') + "\"}", false},
        {"above the upload limit", chat, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file per row, so that copies set aside by one row are not found by another.
        const std::string file = tmp_.path() + "/bounds" + std::to_string(n++) + ".sqlite";
        {
            auto& store = Reopen(file);
            store.SetString("_Kestova_GameData.dat", c.text);
            ASSERT_TRUE(store.Save());
        }
        // Two starts in a row: each must come up (a crash ends the child with a signal) and save.
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(InChildProcess(file,
                                     [&] {
                                         engine::ScopedLogCapture logs;
                                         auto& data = GameDataHelper::Get();
                                         const bool loaded =
                                             SavedValue::ToInt(data.GetGroupValue("player", "lastPlayLevel", 0)) == 40;
                                         const bool refused = logs.Contains(engine::LogType::Error, "kept a copy under");
                                         // Just the first start meets the original text, so the
                                         // check is limited to it. It fails when loading differs
                                         // from what the row expects, or when the refusal message
                                         // does not go with that.
                                         if (start == 0 && (loaded != c.loads || refused == c.loads)) return 1;
                                         // Writes 1 and then 2, so the 2 checked at the end shows
                                         // that the second start saved as well.
                                         data.SetValue("PlayDaily", start + 1);
                                         return data.Save() ? 0 : 2;
                                     }),
                      0)
                << "start " << start;
        }
        auto& store = Reopen(file);
        if (c.loads) {
            EXPECT_FALSE(store.HasKey("_Kestova_GameData.dat.corrupt"));
            EXPECT_NE(store.GetString("_Kestova_GameData.dat").find("\"PlayDaily\":2"), std::string::npos);
        } else {
            EXPECT_EQ(store.GetString("_Kestova_GameData.dat.corrupt"), c.text);
            EXPECT_EQ(store.GetString("_Kestova_GameData.dat"), "{\"PlayDaily\":2}");
        }
        // The second start finds a readable game, so it must not set aside another copy.
        EXPECT_FALSE(store.HasKey("_Kestova_GameData.dat.corrupt.1"));
    }
}

}  // namespace
}  // namespace kestova
