// The game started on content with one damaged file: that asset is missing and the title still shows,
// or, when the title cannot show without it, the run exits 1 naming the file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/render/Image.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the (hard-linked) file with new bytes, leaving the shipped one as it is.
void Write(const fs::path& file, const std::string& bytes) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string HalfOf(const fs::path& file) {
    const std::string all = Read(file);
    return all.substr(0, all.size() / 2);
}

// A PNG signature and header chunk claiming `side` x `side` pixels, and nothing after.
std::string PngHeader(uint32_t side) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int twice = 0; twice < 2; ++twice)
        for (int shift = 24; shift >= 0; shift -= 8) png += char((side >> shift) & 0xff);
    png += std::string("\x08\x06\0\0\0", 5);
    return png + std::string(4, '\0');
}

std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (auto& b : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = char(x);
    }
    return bytes;
}

struct DamageCase {
    const char* name;
    const char* file;  // under content/
    std::function<std::string(const fs::path&)> damage;
    bool titleShows;    // else the run exits 1 naming the file
    const char* names;  // what the output names
};

const std::vector<DamageCase>& Cases() {
    static const std::vector<DamageCase> cases = {
        {"truncated picture", "bundles/local.assetbundle/Sprites/Home/logo.png", HalfOf, true, "logo.png"},
        {"random picture", "bundles/local.assetbundle/Sprites/Home/btn_play.png",
         [](const fs::path&) { return Noise(5000); }, true, "btn_play.png"},
        {"picture claiming 100000 x 100000", "bundles/local.assetbundle/Sprites/Home/title_bg.png",
         [](const fs::path&) { return PngHeader(100000); }, true, "title_bg.png"},
        {"table cut in half", "bundles/local.assetbundle/version/English.json", HalfOf, true, "English.json"},
        {"table nested too deep", "bundles/local.assetbundle/NormalRegions/English.json",
         [](const fs::path&) { return std::string(100000, '[') + std::string(100000, ']'); }, true,
         "English.json"},
        {"configuration cut in half", "bundles/config.assetbundle/NormalConfig.asset", HalfOf, true,
         "NormalConfig.asset"},
        {"start configuration cut in half", "bundles/local.assetbundle/LocalConfig.asset", HalfOf, true,
         "LocalConfig.asset"},
        {"title template cut in half", "bundles/local.assetbundle/Scenes/HomeScene.prefab", HalfOf, false,
         "HomeScene.prefab"},
        {"application template cut in half", "bundles/local.assetbundle/KestovaApp.prefab", HalfOf, false,
         "KestovaApp.prefab"},
    };
    return cases;
}

// A copy of the shipped content, of hard links where it can be, so one file can be damaged cheaply.
fs::path CopyContent(const fs::path& to) {
    const char* source = std::getenv("KESTOVA_CONTENT_DIR");
    const fs::path from = source ? fs::path(source) : fs::path("content");
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
    return to;
}

class DamagedContent : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedContent, TheTitleShowsWithoutTheAssetOrTheRunExits1NamingTheFile) {
    const DamageCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path content = CopyContent(dir.path() / "content");
    Write(content / c.file, c.damage(content / c.file));
    const std::string shot = (dir.path() / "shot.png").string();
    const std::vector<std::string> common = {"--content", content.string(), "--seed", "7"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return more;
    };
    const GameRun headless = RunGame(with({"--headless", "--frames", "600"}), dir.path());
    const GameRun pictured = RunGame(with({"--screenshot", shot, "--frames", "600"}), dir.path());
    for (const GameRun* run : {&headless, &pictured}) {
        EXPECT_NE(run->output.find(c.names), std::string::npos) << run->output;
        EXPECT_EQ(run->exitCode, c.titleShows ? 0 : 1) << run->output;
    }
    if (!c.titleShows) return;
    // The title's play button is up by frame 600: the loading is over, whatever was left out.
    EXPECT_NE(headless.output.find("The title screen is ready"), std::string::npos) << headless.output;
    EXPECT_NE(pictured.output.find("The title screen is ready"), std::string::npos) << pictured.output;
    auto picture = engine::Image::LoadFile(shot);
    ASSERT_TRUE(picture);
    int differ = 0;
    for (int y = 0; y < picture->height(); y += 8)
        for (int x = 0; x < picture->width(); x += 8)
            differ += picture->GetPixel(x, y) != picture->GetPixel(0, 0);
    EXPECT_GT(differ, 100) << "not a blank screen";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedContent, ::testing::Range(size_t(0), Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = Cases()[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
