/*
 * Checks a resource folder read from disk: assets are found by relative path without extension,
 * loaded as the type asked for, and looked up correctly again after files come or go. The tests
 * write real files in a temporary folder, point BuiltinResources at it and query it with Exists,
 * Load and LoadAny. A lookup leaves folder contents behind for the next one, so the second test
 * queries, changes the folder, then queries again.
 */
#include "engine/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TempDir.h"

using namespace engine;

TEST(BuiltinResources, LoadsByPathWithoutExtensionWithATypeCheck) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Texts");
    // Mixed line ends and a blank line show that the text comes back unaltered.
    std::ofstream(dir.path() / "builds_local.txt") << "common.assetbundle\r\n\nlocal.assetbundle\n";
    std::ofstream(dir.path() / "Texts" / "hello.json") << R"({"a":1})";
    BuiltinResources resources(dir.path());
    auto list = resources.Load<TextAsset>("builds_local");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(), "common.assetbundle\r\n\nlocal.assetbundle\n");
    EXPECT_EQ(resources.Load<TextAsset>("builds_local"), list) << "loaded once";
    EXPECT_TRUE(resources.Load<JsonAsset>("Texts/hello"));
    EXPECT_FALSE(resources.Load<TemplateAsset>("Texts/hello"));
    EXPECT_FALSE(resources.Load<TextAsset>("Texts/absent"));
    EXPECT_FALSE(resources.Load<TextAsset>("../outside"));
    EXPECT_FALSE(resources.Exists("Texts/hello.json")) << "paths are given without extension";
}

// Folder contents are kept between lookups; every change to the folder must still be seen.
TEST(BuiltinResources, LookupsFollowFilesAddedAndRemovedAfterAnEarlierLookup) {
    enum class Change { AddFile, RemoveFile, RemoveFolder };
    struct Case {
        const char* name;
        bool folderLongUnchanged;  // its time set an hour back before the first lookup
        Change change;
        bool timeRestored;  // the folder's time put back after the change, as a change in the same tick
        bool foundAfter;
    };
    const Case cases[] = {
        {"settled folder, file added", true, Change::AddFile, false, true},
        {"settled folder, file removed", true, Change::RemoveFile, false, false},
        {"settled folder, folder removed", true, Change::RemoveFolder, false, false},
        {"fresh folder, file added in the same tick", false, Change::AddFile, true, true},
        {"fresh folder, file removed in the same tick", false, Change::RemoveFile, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = dir.path() / "Configs";
        std::filesystem::create_directories(folder);
        // Present in every row, so that a lookup that lost the folder can be told from one that
        // lost just Normal.
        std::ofstream(folder / "other.asset") << "{}";
        if (c.change != Change::AddFile) std::ofstream(folder / "Normal.asset") << "{}";
        if (c.folderLongUnchanged)
            std::filesystem::last_write_time(
                folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        const auto before = std::filesystem::last_write_time(folder);
        BuiltinResources resources(dir.path());
        // This first lookup is the one whose kept result could go stale, so it has to come before
        // the change.
        EXPECT_EQ(resources.Exists("Configs/Normal"), c.change != Change::AddFile);
        EXPECT_TRUE(resources.Exists("Configs/other"));

        if (c.change == Change::AddFile) std::ofstream(folder / "Normal.asset") << "{}";
        if (c.change == Change::RemoveFile) std::filesystem::remove(folder / "Normal.asset");
        if (c.change == Change::RemoveFolder) std::filesystem::remove_all(folder);
        // Putting the earlier time back makes the folder look unchanged by its time alone, so a
        // fresh folder has to be read again. In the settled rows that add or remove a file, the
        // change itself moves the time from an hour ago to now.
        if (c.timeRestored) std::filesystem::last_write_time(folder, before);

        EXPECT_EQ(resources.Exists("Configs/Normal"), c.foundAfter);
        EXPECT_EQ(bool(resources.LoadAny("Configs/Normal")), c.foundAfter);
        EXPECT_EQ(resources.Exists("Configs/other"), c.change != Change::RemoveFolder);
    }
}
