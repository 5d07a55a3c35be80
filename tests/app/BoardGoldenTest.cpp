// The level window drawn offscreen: overlays, walls and the cola machine over visible pieces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/BoardScene.h"
#include "engine/render/Image.h"
#include "tests/support/ImageCompare.h"

namespace {

std::filesystem::path GoldenPath(int level) {
    const char* source = std::getenv("KESTOVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") /
           ("tests/app/golden/level_" + std::to_string(level) + ".png");
}

// Pixels of the plain dark tile that once stood in for every picture without a sprite.
int StandInTilePixels(const engine::Image& frame) {
    int count = 0;
    const auto& p = frame.pixels();
    for (std::size_t i = 0; i + 3 < p.size(); i += 4) {
        if (std::abs(p[i] - 64) <= 2 && std::abs(p[i + 1] - 77) <= 2 && std::abs(p[i + 2] - 115) <= 2)
            ++count;
    }
    return count;
}

// Level 5 has locks, level 10 walls and level 31 a cola machine; each picture sits over its piece.
class BoardGolden : public ::testing::TestWithParam<int> {};

TEST_P(BoardGolden, LevelFrameMatchesTheCommittedOne) {
    const int level = GetParam();
    kestova::app::AppOptions options;
    options.level = level;
    options.seed = 1;
    options.seedGiven = true;
    options.frames = 150;  // after the opening and the goals banner, before the idle hint
    const char* content = std::getenv("KESTOVA_CONTENT_DIR");
    options.contentDir = content ? content : "content";
    const std::string actual = "level_" + std::to_string(level) + "_actual.png";
    options.screenshotPath = actual;
    ASSERT_EQ(kestova::app::RunBoardScene(options), 0);
    const auto frame = engine::Image::LoadFile(actual);
    ASSERT_TRUE(frame);
    EXPECT_EQ(StandInTilePixels(*frame), 0) << "a picture without its sprite was painted over";

    const auto golden = GoldenPath(level);
    if (std::getenv("KESTOVA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(frame->SavePng(golden.string()));
        GTEST_SKIP() << "golden frame written to " << golden;
    }
    const auto expected = engine::Image::LoadFile(golden.string());
    ASSERT_TRUE(expected) << "no golden frame; run with KESTOVA_UPDATE_GOLDEN=1 to write " << golden;
    ASSERT_EQ(expected->width(), frame->width());
    ASSERT_EQ(expected->height(), frame->height());
    EXPECT_LE(kestova::testing::DifferingShare(*frame, *expected), 0.005)
        << "see " << actual << " in the test's build folder";
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardGolden, ::testing::Values(5, 10, 31));

}  // namespace
