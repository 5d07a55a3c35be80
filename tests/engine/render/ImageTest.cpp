#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("kestova_render_" + std::to_string(::getpid()) + "_" + name);
}

Image Pattern() {
    Image image(3, 2);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    image.SetPixel(1, 0, {0, 255, 0, 128});
    image.SetPixel(2, 1, {0, 0, 255, 0});
    return image;
}

TEST(Image, PngSurvivesFileAndMemoryRoundTrips) {
    const Image original = Pattern();
    const auto path = TempFile("roundtrip.png");
    ASSERT_TRUE(original.SavePng(path.string()));
    auto fromFile = Image::LoadFile(path.string());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->pixels(), original.pixels());

    const std::vector<uint8_t> bytes = original.EncodePng();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    auto fromMemory = Image::Decode(bytes);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->width(), 3);
    EXPECT_EQ(fromMemory->pixels(), original.pixels());
    std::filesystem::remove(path);
}

TEST(Image, BrokenInputIsALoggedErrorNotACrash) {
    ScopedLogCapture log;
    EXPECT_FALSE(Image::LoadFile("/nonexistent/missing.png"));
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(Image::Decode(garbage));
    EXPECT_FALSE(Image::Decode({}));
    EXPECT_FALSE(Image().SavePng(TempFile("empty.png").string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "missing.png"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot decode image"));

    // A texture keeps its pixels when new data does not decode.
    Texture texture;
    EXPECT_EQ(texture.width(), 2);
    EXPECT_FALSE(texture.LoadImage(garbage));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_FALSE(Texture::Load("/nonexistent/missing.jpg"));
}

TEST(Image, PixelsOutOfRangeAndDesaturation) {
    Image image = Pattern();
    image.SetPixel(-1, 0, {1, 2, 3, 4});
    image.SetPixel(3, 0, {1, 2, 3, 4});
    EXPECT_EQ(image.GetPixel(5, 5), (Rgba8{0, 0, 0, 0}));
    const Image grey = image.Desaturated();
    // Luminance weights 0.299, 0.587, 0.114; alpha untouched.
    EXPECT_EQ(grey.GetPixel(0, 0), (Rgba8{76, 76, 76, 255}));
    EXPECT_EQ(grey.GetPixel(1, 0), (Rgba8{150, 150, 150, 128}));
    EXPECT_EQ(grey.GetPixel(2, 1), (Rgba8{29, 29, 29, 0}));
}

TEST(Texture, DecodesJpegAndEditsPixels) {
    // A JPEG written by SDL_image stands in for a downloaded picture.
    const auto path = TempFile("photo.jpg");
    Image solid(8, 8, {200, 100, 50, 255});
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(solid.pixels().data(), 8, 8, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SaveJPG(surface, path.string().c_str(), 95), 0);
    SDL_FreeSurface(surface);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);

    Texture texture;
    ASSERT_TRUE(texture.LoadImage(jpeg));
    EXPECT_EQ(texture.width(), 8);
    EXPECT_NEAR(texture.GetPixel(3, 3).r, 200 / 255.f, 0.03f);
    const uint64_t before = texture.version();
    texture.SetPixel(1, 1, {0, 0, 1, 1});
    EXPECT_EQ(texture.version(), before) << "edits wait for Apply";
    texture.Apply();
    EXPECT_GT(texture.version(), before);
    EXPECT_FLOAT_EQ(texture.GetPixel(1, 1).b, 1.f);
}

}  // namespace
}  // namespace engine
