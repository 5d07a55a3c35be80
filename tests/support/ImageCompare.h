// Golden-image comparison for offscreen frames: how many pixels differ by more than a little.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Image.h"

namespace kestova::testing {

// Pixels of two images of one size that differ by more than `tolerance` on any channel.
inline int CountDifferentPixels(const engine::Image& a, const engine::Image& b, int tolerance = 6) {
    int different = 0;
    for (size_t i = 0; i + 3 < a.pixels().size() && i + 3 < b.pixels().size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > tolerance) {
                ++different;
                break;
            }
        }
    }
    return different;
}

// Fraction of pixels whose colour differs by more than a small step in any channel; both images have
// the same size.
inline double DifferingShare(const engine::Image& a, const engine::Image& b) {
    return static_cast<double>(CountDifferentPixels(a, b, 24)) / double(a.pixels().size() / 4);
}

// The frame against its committed golden image at `relative` (from the source folder); with
// KESTOVA_UPDATE_GOLDEN set the frame is written there first. Fails past one pixel in a thousand,
// leaving the frame under the golden's file name in the working folder.
inline ::testing::AssertionResult MatchesGolden(const engine::Image& shot, const std::string& relative) {
    const char* source = std::getenv("KESTOVA_SOURCE_DIR");
    if (!source) return ::testing::AssertionFailure() << "KESTOVA_SOURCE_DIR is not set";
    const std::string golden = std::string(source) + "/" + relative;
    if (std::getenv("KESTOVA_UPDATE_GOLDEN") != nullptr && !shot.SavePng(golden))
        return ::testing::AssertionFailure() << "cannot write " << golden;
    auto expected = engine::Image::LoadFile(golden);
    if (!expected)
        return ::testing::AssertionFailure() << "no golden image " << golden << " (KESTOVA_UPDATE_GOLDEN=1 writes it)";
    if (expected->width() != shot.width() || expected->height() != shot.height())
        return ::testing::AssertionFailure() << golden << " is " << expected->width() << "x" << expected->height()
                                             << ", the frame " << shot.width() << "x" << shot.height();
    const int different = CountDifferentPixels(shot, *expected);
    if (different > shot.width() * shot.height() / 1000) {
        const std::string name = std::filesystem::path(golden).filename().string();
        shot.SavePng(name);
        return ::testing::AssertionFailure() << different << " pixels differ from " << golden
                                             << "; this run's frame is " << name << " in the test's working folder";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kestova::testing
