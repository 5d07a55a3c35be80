/*
 * Checks that errors and unhandled exceptions logged through the engine reach a dated text file,
 * as whole entries and without doubles. The fixture points the data folder at a temporary one and
 * uses a fixed clock, so file name and time stamps are known beforehand. A LogHelper component has
 * to be added to an object before anything is written; the tests then log through the engine's
 * functions and read the file back.
 */
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/Folders.h"
#include "engine/platform/LogHooks.h"
#include "framework/FileHelper.h"
#include "framework/LogHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

class LogHelperTest : public ::testing::Test {
protected:
    // The clock stands at 08:05 UTC with an offset of one hour, so entries are stamped with the
    // local time, "[09:05]".
    LogHelperTest()
        : hw_(1, engine::DateTime::FromParts(2021, 3, 3, 8, 5, 0, 0, engine::DateTimeKind::Utc),
              engine::TimeSpan::FromHours(1)) {}
    void SetUp() override {
        SingletonRegistry::ResetAll();
        engine::Folders::Instance().SetPersistentDataPath(tmp_.path());
    }
    void TearDown() override {
        SingletonRegistry::ResetAll();
        engine::Folders::ResetForTests();
    }
    // The file name is empty until a LogHelper exists, so call this after adding the component.
    std::string Text() { return FileHelper::ReadText(*LogHelper::FileName()); }

    // Declared before the world, so the folder is removed after the world has gone.
    TempFolder tmp_;
    testing::HeadlessWorld hw_;
};

TEST_F(LogHelperTest, WritesErrorsAndExceptionsOnlyToTheDatedFile) {
    EXPECT_FALSE(LogHelper::FileName().has_value());
    auto& go = hw_.Create("Logs");
    go.AddComponent<LogHelper>();
    EXPECT_EQ(*LogHelper::FileName(), tmp_.path() + "/output_log_2021_03_03.txt");
    engine::LogInfo("ordinary");
    engine::LogWarning("careful");
    engine::LogError("");
    engine::LogError("boom");
    const std::string bar(25, '=');
    // The information and the warning leave no trace, while the error with an empty message still
    // gets a full entry with a blank line.
    EXPECT_EQ(Text(), bar + "[09:05]" + bar + "\nError\n\n" + bar + "[09:05]" + bar + "\nError\nboom\n");

    // Unhandled errors arrive as exceptions, once.
    engine::LogHooks hooks;
    hooks.ReportUnhandled("bad cast");
    const std::string text = Text();
    EXPECT_NE(text.find("]" + bar + "\nException\nbad cast\n"), std::string::npos);
    // The first and the last match are at the same place, so the text occurs once.
    EXPECT_EQ(text.find("bad cast"), text.rfind("bad cast"));
}

TEST_F(LogHelperTest, DisableAndEnableKeepOneSubscription) {
    auto& go = hw_.Create("Logs");
    go.AddComponent<LogHelper>();
    go.SetActive(false);
    engine::LogError("while off");
    // A second round of off and on: if switching on added a subscription without the old one being
    // dropped, the next error would be written twice.
    go.SetActive(true);
    go.SetActive(false);
    go.SetActive(true);
    engine::LogError("once");
    const std::string text = Text();
    EXPECT_EQ(text.find("while off"), std::string::npos);
    EXPECT_EQ(text.find("once"), text.rfind("once"));
    // Needed beside the check above, which would also pass if the text were missing altogether.
    EXPECT_NE(text.find("once"), std::string::npos);
}

TEST_F(LogHelperTest, ErrorsFromOtherThreadsLandAsWholeEntries) {
    hw_.Create("Logs").AddComponent<LogHelper>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                engine::LogError("thread " + std::to_string(t) + " " + std::string(200, 'x'));
        });
    // The writers must have finished before the file is read.
    for (auto& th : threads) th.join();
    const auto lines = FileHelper::ReadAllLines(*LogHelper::FileName());
    int messages = 0;
    for (const auto& l : lines)
        if (l.starts_with("thread ")) {
            ++messages;
            // "thread " is 7 characters, then a digit, a space and 200 letters: 209. A line mixed
            // with another thread's text would have a different length.
            EXPECT_EQ(l.size(), 209u);
        }
    // Four threads with 50 errors apiece, none lost.
    EXPECT_EQ(messages, 200);
}

TEST_F(LogHelperTest, AFolderThatCannotBeMadeDropsEntriesQuietly) {
    // An ordinary file named "blocked" stands where a folder would be needed, so "blocked/inner"
    // cannot be created.
    FileHelper::SaveText(tmp_.path(), "blocked", "x");
    engine::Folders::Instance().SetPersistentDataPath(tmp_.path() + "/blocked/inner");
    hw_.Create("Logs").AddComponent<LogHelper>();
    engine::LogError("lost");  // must not throw or crash
    // The name is still worked out; it is just the file that does not come into being.
    EXPECT_FALSE(FileHelper::Exists(*LogHelper::FileName()));
}

}  // namespace
}  // namespace kestova
