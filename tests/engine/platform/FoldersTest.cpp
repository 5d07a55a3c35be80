/*
 * Checks where Folders puts saved data and finds shipped content, and which outside names it lets
 * into the data folder. The environment decides much of this, so a guard class sets variables for
 * one scope and restores them at its end, and nested scopes step through the order of precedence.
 * The content test builds real folder trees in a temporary folder, because the search looks at
 * what exists on disk.
 */
#include "engine/platform/Folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "TempDir.h"
#include "engine/platform/SafePath.h"

using engine::Folders;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change below, because setenv and unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        // A null value removes the variable, while "" leaves it set but empty. The tests need
        // both.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Borrowed, not copied: the destructor uses it again, so the name must outlive the guard.
    // String literals do.
    const char* name_;
    // Without a value when the variable did not exist before, so the destructor removes it instead
    // of leaving an empty one.
    std::optional<std::string> old_;
};

}  // namespace

TEST(Folders, PersistentDataFolderFollowsFlagThenEnvironmentThenXdg) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv data("KESTOVA_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Folders::DefaultPersistentDataPath(), "/home/player/.local/share/kestova");
    }
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    {
        // Set but empty counts as not set, so the search goes on to XDG_DATA_HOME and appends
        // "kestova" to it.
        ScopedEnv data("KESTOVA_DATA_DIR", "");
        EXPECT_EQ(Folders::DefaultPersistentDataPath(), "/xdg/kestova");
    }
    ScopedEnv data("KESTOVA_DATA_DIR", "/from/env");
    Folders folders;
    EXPECT_EQ(folders.persistentDataPath(), "/from/env");
    const char* equalsForm[] = {"kestova", "--data-dir=/from/flag"};
    folders.ConfigureFromCommandLine(2, equalsForm);
    EXPECT_EQ(folders.persistentDataPath(), "/from/flag");
    // The flag is found behind an unrelated argument and takes the next argument as its value.
    // This second call also replaces the folder set by the first.
    const char* spacedForm[] = {"kestova", "--other", "--data-dir", "/spaced"};
    folders.ConfigureFromCommandLine(4, spacedForm);
    EXPECT_EQ(folders.persistentDataPath(), "/spaced");
}

TEST(Folders, OutsideNamesStayInsideTheirFolder) {
    Folders folders;
    folders.SetPersistentDataPath("/data");
    EXPECT_EQ(folders.InPersistentData("Android/common.assetbundle"),
              std::filesystem::path("/data/Android/common.assetbundle"));
    // A ".." part is refused even where the path would end inside the folder, as in "Android/..".
    // The NUL case gives its length of 5, since the literal alone would end after "nul". Both
    // functions must agree on each name.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Android/common.assetbundle", true},
        {"Caches/Images/Image_a+b/c=.png", true},
        {"server.json", true},
        {"..", false},
        {"../x", false},
        {"Android/../../x", false},
        {"Android/..", false},
        {"./x", false},
        {"/abs", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"C:x", false},
        {std::string("nul\0x", 5), false},
        {"", false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(engine::IsSafeRelativePath(name), safe) << name;
        EXPECT_EQ(folders.InPersistentData(name).has_value(), safe) << name;
    }
}

// A program copied or installed away from the source tree finds the content that goes with it; a folder that
// merely has the name, without bundles, does not count.
TEST(Folders, ContentIsFoundBesideTheProgram) {
    TempDir dir;
    const auto root = dir.path();
    auto makeContent = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "bundles");
        return folder.lexically_normal();
    };
    struct Case {
        const char* layout;
        std::filesystem::path program;
        std::filesystem::path content;  // empty: none found
    };
    std::filesystem::create_directories(root / "bare/bin");
    std::filesystem::create_directories(root / "named/bin/content");  // no bundles in it
    // Filling this table also creates the content folders, as makeContent runs in the
    // initialisers. The source tree case has to climb two levels, from src/build/app to src, to
    // find src/content.
    const std::vector<Case> cases = {
        {"content beside the program", root / "copy", makeContent(root / "copy/content")},
        {"install layout", root / "usr/bin", makeContent(root / "usr/share/kestova/content")},
        {"build folder inside the source tree", root / "src/build/app", makeContent(root / "src/content")},
        {"nothing near", root / "bare/bin", {}},
        {"a content folder without bundles", root / "named/bin", {}},
        {"no program folder", {}, {}},
    };
    for (const Case& c : cases) {
        // An empty program path names no folder to create, so the existing root takes its place.
        std::filesystem::create_directories(c.program.empty() ? root : c.program);
        EXPECT_EQ(Folders::ContentBesideProgram(c.program), c.content) << c.layout;
    }
    EXPECT_FALSE(Folders::ProgramDir().empty());
    ScopedEnv content("KESTOVA_CONTENT_DIR", "/chosen/content");
    EXPECT_EQ(Folders::DefaultShippedAssetPath(), "/chosen/content") << "the environment wins";
}
