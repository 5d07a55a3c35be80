/*
 * Exercises the file helper on real files inside a temporary folder: writing, appending, reading,
 * listing, deleting and comparing names. Missing files and folders count as empty and raise no
 * error. The name tests at the end work on text alone and touch no disk.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/FileHelper.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

TEST(FileHelperTest, SaveReplacesAndCreatesFolders) {
    TempFolder tmp;
    const std::string file = FileHelper::Join(tmp.path(), "Caches/Images/x/y.png");
    FileHelper::SaveBytes(file, "long old content");
    // The new content is shorter on purpose: writing over the old bytes without truncating would
    // leave "newg old content".
    FileHelper::SaveBytes(file, "new");
    EXPECT_EQ(FileHelper::ReadText(file), "new");
    FileHelper::SaveText(tmp.path(), "t.txt", "abc");
    FileHelper::AppendAllText(tmp.path(), "t.txt", "def");
    EXPECT_EQ(FileHelper::ReadText(tmp.path(), "t.txt"), "abcdef");
    FileHelper::SaveLines(tmp.path(), "l.txt", {"one", "", "three"});
    // Each line is ended by a line break, the last one included, and reading back does not turn
    // that final break into an extra empty line.
    EXPECT_EQ(FileHelper::ReadText(tmp.path(), "l.txt"), "one\n\nthree\n");
    EXPECT_EQ(FileHelper::ReadAllLines(tmp.path(), "l.txt"), (std::vector<std::string>{"one", "", "three"}));
    // Creating a file that already exists must leave its content alone.
    FileHelper::CreateFile(FileHelper::Join(tmp.path(), "t.txt"));
    EXPECT_EQ(FileHelper::ReadText(tmp.path(), "t.txt"), "abcdef");
    FileHelper::DeleteFile(FileHelper::Join(tmp.path(), "t.txt"));
    EXPECT_FALSE(FileHelper::Exists(tmp.path(), "t.txt"));
}

TEST(FileHelperTest, MissingFilesReadEmpty) {
    TempFolder tmp;
    EXPECT_EQ(FileHelper::ReadText(tmp.path(), "none.txt"), "");
    EXPECT_TRUE(FileHelper::ReadAllLines(tmp.path(), "none.txt").empty());
    EXPECT_TRUE(FileHelper::GetFiles(FileHelper::Join(tmp.path(), "nope")).empty());
    EXPECT_TRUE(FileHelper::GetAllFiles(FileHelper::Join(tmp.path(), "nope")).empty());
    // Deleting a missing file must do nothing; an exception here would fail the test.
    FileHelper::DeleteFile(FileHelper::Join(tmp.path(), "none.txt"));
}

TEST(FileHelperTest, AllFilesListsOwnFilesBeforeSubFolders) {
    TempFolder tmp;
    // The folder "s" sorts before "z.txt", so plain path order would put b.txt second; it must
    // come last because it lies in a sub-folder.
    FileHelper::SaveText(tmp.path(), "s/b.txt", "b");
    FileHelper::SaveText(tmp.path(), "a.txt", "a");
    FileHelper::SaveText(tmp.path(), "z.txt", "z");
    const auto all = FileHelper::GetAllFiles(tmp.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::filesystem::path(all[0]).filename(), "a.txt");
    EXPECT_EQ(std::filesystem::path(all[1]).filename(), "z.txt");
    EXPECT_EQ(std::filesystem::path(all[2]).filename(), "b.txt");
    EXPECT_EQ(FileHelper::GetFiles(tmp.path()).size(), 2u);
}

TEST(FileHelperTest, FileNameWithoutExtensionKeepsFolder) {
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("a/b/c.json"), "a/b/c");
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("c.png"), "c");
    // Just the last extension is cut, so "c.tar.gz" keeps ".tar".
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("a/c.tar.gz"), "a/c.tar");
}

TEST(FileHelperTest, IsSameFileTable) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Names match when one path ends with the other at a folder boundary, ignoring case, slash
    // direction and doubled slashes. "ab.png" ends with "b.png" but not after a separator, so it
    // differs.
    const Case cases[] = {
        {"common.assetbundle", "common.assetbundle", true},
        {"Android/common.assetbundle", "common.assetbundle", true},
        {"Android/common.assetbundle", "COMMON.AssetBundle", true},
        {"Android\\level_1_20.assetbundle", "level_1_20.assetbundle", true},
        {"Android//x.png", "android/X.PNG", true},
        {"xcommon.assetbundle", "common.assetbundle", false},
        {"a/b.png", "b.png.meta", false},
        {"ab.png", "b.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileHelper::IsSameFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
        // The shorter path may be on either side, so each row is tried both ways round.
        EXPECT_EQ(FileHelper::IsSameFile(c.b, c.a), c.same) << c.b << " vs " << c.a;
    }
}

}  // namespace
}  // namespace kestova
