#include "engine/platform/Folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/platform/SafePath.h"

using engine::Folders;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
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
        ScopedEnv data("KESTOVA_DATA_DIR", "");
        EXPECT_EQ(Folders::DefaultPersistentDataPath(), "/xdg/kestova");
    }
    ScopedEnv data("KESTOVA_DATA_DIR", "/from/env");
    Folders folders;
    EXPECT_EQ(folders.persistentDataPath(), "/from/env");
    const char* equalsForm[] = {"kestova", "--data-dir=/from/flag"};
    folders.ConfigureFromCommandLine(2, equalsForm);
    EXPECT_EQ(folders.persistentDataPath(), "/from/flag");
    const char* spacedForm[] = {"kestova", "--other", "--data-dir", "/spaced"};
    folders.ConfigureFromCommandLine(4, spacedForm);
    EXPECT_EQ(folders.persistentDataPath(), "/spaced");
}

TEST(Folders, OutsideNamesStayInsideTheirFolder) {
    Folders folders;
    folders.SetPersistentDataPath("/data");
    EXPECT_EQ(folders.InPersistentData("Android/common.assetbundle"),
              std::filesystem::path("/data/Android/common.assetbundle"));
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
