/*
 * Pins down the error log's file name, its entry layout and its behaviour when appending. Appends
 * go to the end of a file that several log objects or threads may share, and a failed write is
 * reported by the return value.
 */
#include <thread>

#include <gtest/gtest.h>

#include "framework/ErrorLogFile.h"
#include "framework/FileHelper.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

TEST(ErrorLogFileTest, NameAndEntryFormat) {
    EXPECT_EQ(ErrorLogFile::PathFor("/data", 2021, 3, 3), "/data/output_log_2021_03_03.txt");
    const std::string bar(25, '=');
    // A line break follows the kind and the message but not the stack text, so empty message and
    // stack still leave one blank line.
    EXPECT_EQ(ErrorLogFile::Entry("Error", "09:05", "boom", "at a\n"),
              bar + "[09:05]" + bar + "\nError\nboom\nat a\n");
    EXPECT_EQ(ErrorLogFile::Entry("Error", "09:05", "", ""), bar + "[09:05]" + bar + "\nError\n\n");
}

TEST(ErrorLogFileTest, AppendsKeepEarlierEntriesAndNeverThrow) {
    TempFolder tmp;
    ErrorLogFile log(ErrorLogFile::PathFor(FileHelper::Join(tmp.path(), "deep/er"), 2021, 3, 3));
    EXPECT_TRUE(log.Append("one"));
    // A second object on the same path must continue the file, not start it afresh.
    ErrorLogFile again(log.path());
    EXPECT_TRUE(again.Append("two"));
    EXPECT_EQ(FileHelper::ReadText(log.path()), "onetwo");

    // A folder that cannot be created: a plain file sits where the folder should be.
    FileHelper::SaveText(tmp.path(), "blocker", "x");
    ErrorLogFile blocked(FileHelper::Join(tmp.path(), "blocker/output_log.txt"));
    EXPECT_FALSE(blocked.Append("lost"));
}

TEST(ErrorLogFileTest, EntriesFromManyThreadsNeverInterleave) {
    TempFolder tmp;
    ErrorLogFile log(FileHelper::Join(tmp.path(), "log.txt"));
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            // Each thread writes its own letter, so a mixed line can be recognised.
            const std::string entry = "<" + std::string(300, char('a' + t)) + ">\n";
            for (int i = 0; i < kEach; ++i) log.Append(entry);
        });
    }
    // Joining first ensures that the 8 * 200 = 1600 appends are done before the file is read.
    for (auto& th : threads) th.join();
    const auto lines = FileHelper::ReadAllLines(log.path());
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kEach));
    for (const auto& line : lines) {
        ASSERT_EQ(line.size(), 302u);
        // The search starts at the first letter and must stop at the closing ">" at index 301; a
        // foreign letter would stop it sooner.
        EXPECT_EQ(line.find_first_not_of(line[1], 1), 301u) << "an entry was torn";
    }
}

}  // namespace
}  // namespace kestova
