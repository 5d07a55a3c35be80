/*
 * Puts three unreadable story lists into the room's plot bundle, one at a time, and joins the room
 * after each. The join must report that nothing is told and log a warning or an error, yet leave
 * the story named and holding an empty list.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/LoaderHelper.h"
#include "meta/MyStoryHelper.h"
#include "tests/meta/MetaFixture.h"

namespace kestova {
namespace {

using testing::MetaTest;

// Story lists from the room's bundles that cannot be read tell nothing, and say why.
TEST_F(MetaTest, AStoryListThatIsNotValidJsonIsEmpty) {
    const std::pair<const char*, std::string> lists[] = {
        {"not JSON", "{\"storyItemConfigs\": [ {\"identifier\": "},
        {"not an object", "[1, 2]"},
        {"nested beyond the bound", std::string(300, '[') + std::string(300, ']')},
    };
    for (const auto& [what, text] : lists) {
        SCOPED_TRACE(what);
        LoadBundle("coffee_shop_plotes.assetbundle", {{"storyconfig.json", text}});
        engine::ScopedLogCapture log;
        EXPECT_FALSE(MyStoryHelper::JoinRoom());
        auto& story = MyStoryHelper::Get();
        EXPECT_EQ(story.identifier, "coffee_shop");
        ASSERT_TRUE(story.storyConfig);
        EXPECT_TRUE(story.storyConfig->storyItemConfigs.empty());
        EXPECT_GT(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0);
        // Each case loads its text under the same bundle name, so the previous one is dropped
        // before the next.
        LoaderHelper::Get().UnloadAsset("coffee_shop_plotes.assetbundle", true);
    }
}

}  // namespace
}  // namespace kestova
