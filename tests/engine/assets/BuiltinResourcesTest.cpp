#include "engine/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"

using namespace engine;

TEST(BuiltinResources, LoadsByPathWithoutExtensionWithATypeCheck) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Texts");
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
