/*
 * Checks that the shipped level and support list still read with nesting at the exact depth limit,
 * and are refused one level deeper. WithDeepMember makes the input from the real file, so the
 * added member alone decides the outcome.
 */
#include <gtest/gtest.h>

#include "board/model/ContentAssets.h"
#include "board/model/LevelConfig.h"
#include "board/model/SupportConfig.h"
#include "engine/core/JsonLimits.h"
#include "tests/board/model/LogCapture.h"

namespace kestova {
namespace {

// `text`, an object, with one more member `depth` arrays deep (counting the object itself).
std::string WithDeepMember(std::string text, int depth) {
    const auto inner = static_cast<std::size_t>(depth - 1);
    const auto end = text.rfind('}');
    // For depth 3 this appends "deep":[[0]], since the outer object counts as one and leaves two
    // arrays. The comma needs a member already present in the object.
    text.replace(end, std::string::npos,
                 ",\"deep\":" + std::string(inner, '[') + "0" + std::string(inner, ']') + "}");
    return text;
}

TEST(LevelFileBounds, ShippedLevelAndSupportListReadWithinTheirBoundsOnly) {
    ContentAssets assets{ContentAssets::DefaultContentDir()};
    const auto level = assets.FindText("Normals/1.json");
    const auto support = assets.FindText(SupportConfig::kAssetName);
    ASSERT_TRUE(level && support);
    const int levelDepth = engine::LimitOf(engine::JsonKind::LevelFile).maxDepth;
    const int configDepth = engine::LimitOf(engine::JsonKind::Configuration).maxDepth;

    EXPECT_TRUE(LevelConfig::FromJson(WithDeepMember(*level, levelDepth), "Normals/1.json"));
    EXPECT_TRUE(SupportConfig::FromJson(WithDeepMember(*support, configDepth), "SupportConfig.asset"));
    // Opened after the two accepted reads, so the log holds just the two refusals, in call order.
    test::LogCapture log;
    EXPECT_FALSE(LevelConfig::FromJson(WithDeepMember(*level, levelDepth + 1), "Normals/1.json"));
    EXPECT_FALSE(SupportConfig::FromJson(WithDeepMember(*support, configDepth + 1), "SupportConfig.asset"));
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find("Normals/1.json"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("deeper than a level file may be"), std::string::npos) << log.Errors()[0];

    // Unterminated brackets filling the whole allowed length are turned away at the first one too many.
    EXPECT_FALSE(LevelConfig::FromJson(
        std::string(engine::LimitOf(engine::JsonKind::LevelFile).maxBytes, '['), "Normals/2.json"));
    // Offsets count from zero, so the bracket at byte levelDepth is the first beyond the limit.
    EXPECT_TRUE(log.Contains("at byte " + std::to_string(levelDepth)));
}

}  // namespace
}  // namespace kestova
