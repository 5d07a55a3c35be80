#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/PictureSize.h"
#include "engine/platform/DecodedImage.h"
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

// A fill whose channels are one byte takes a shortcut; mixed channels must keep their order per pixel.
TEST(Image, FillReachesEveryPixelInChannelOrder) {
    const Rgba8 fills[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}, {255, 255, 255, 0}};
    for (const Rgba8 fill : fills) {
        const Image image(5, 3, fill);
        ASSERT_EQ(image.pixels().size(), 5u * 3u * 4u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, y), fill) << x << "," << y;
        }
    }
    EXPECT_TRUE(Image(0, 4, {1, 2, 3, 4}).pixels().empty());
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

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A picture of the given size written by SDL_image (or SDL) in one of the formats it reads.
enum class Format { Png, Jpeg, Bmp, Pnm };
std::vector<uint8_t> Picture(Format format, int width, int height) {
    Image solid(width, height, {200, 100, 50, 255});
    if (format == Format::Png) return solid.EncodePng();
    if (format == Format::Pnm) {
        // Binary PPM: SDL_image reads it, but its header is not one the size check reads.
        const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::vector<uint8_t> pnm(header.begin(), header.end());
        pnm.resize(pnm.size() + size_t(width) * size_t(height) * 3, 0x40);
        return pnm;
    }
    const auto path = TempFile("picture");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(solid.pixels().data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return {};
    const int written = format == Format::Jpeg ? IMG_SaveJPG(surface, path.string().c_str(), 90)
                                               : SDL_SaveBMP(surface, path.string().c_str());
    SDL_FreeSurface(surface);
    auto bytes = written == 0 ? ReadAll(path) : std::vector<uint8_t>();
    std::filesystem::remove(path);
    return bytes;
}

// Pictures past the documented size are refused by both decoders, before decoding where the header says
// the size; the limit itself still decodes.
TEST(Image, PicturesPastTheSizeLimitAreRefused) {
    constexpr int kMax = kMaxPictureSide;
    struct Case {
        const char* name;
        Format format;
        int width, height;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"PNG at the limit", Format::Png, kMax, 1, true},
        {"PNG one column over", Format::Png, kMax + 1, 1, false},
        {"PNG one row over", Format::Png, 1, kMax + 1, false},
        {"JPEG at the limit", Format::Jpeg, 8, kMax, true},
        {"JPEG over", Format::Jpeg, kMax + 8, 8, false},
        {"BMP over", Format::Bmp, kMax + 1, 1, false},
        {"PPM at the limit", Format::Pnm, kMax, 1, true},
        {"PPM over, seen once decoded", Format::Pnm, kMax + 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Picture(c.format, c.width, c.height);
        ASSERT_FALSE(bytes.empty());
        ScopedLogCapture log;
        auto image = Image::Decode(bytes);
        auto decoded = DecodeImage(bytes, c.name);
        EXPECT_EQ(image.has_value(), c.accepted);
        EXPECT_EQ(decoded.has_value(), c.accepted);
        if (c.accepted) {
            ASSERT_TRUE(image && decoded);
            EXPECT_EQ(image->width(), c.width);
            EXPECT_EQ(decoded->height, c.height);
        } else {
            EXPECT_EQ(log.Count(LogType::Error), 2);
            EXPECT_TRUE(log.Contains(LogType::Error, "larger than 4096 x 4096"));
        }
    }

    // From a file as from memory.
    const auto path = TempFile("wide.png");
    ASSERT_TRUE(Image(kMax + 1, 2).SavePng(path.string()));
    ScopedLogCapture log;
    EXPECT_FALSE(Image::LoadFile(path.string()));
    EXPECT_FALSE(Texture::Load(path.string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "wide.png: 4097 x 2 pixels is larger than"));
    std::filesystem::remove(path);
}

// The header alone tells the size, whatever follows: a huge picture costs nothing to refuse.
TEST(Image, HeaderSizesAreReadWithoutDecoding) {
    auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) out.push_back(uint8_t(v));
        return out;
    };
    const auto png = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                            0, 0, 0x40, 0, 0, 0, 0x40, 0});
    // JPEG: start, an APP0 segment of 4 bytes, a fill byte, then a progressive frame header 600 high, 16384 wide.
    const auto jpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xFF, 0xC2, 0, 11, 8, 0x02, 0x58, 0x40, 0});
    const auto gif = bytes({'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4E, 0x10, 0x27});
    auto bmp = Picture(Format::Bmp, 3, 2);
    // A top-down BMP stores its height negative.
    bmp[22] = 0xFE;
    bmp[23] = bmp[24] = bmp[25] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::pair<int64_t, int64_t>> size;
    };
    const std::vector<Case> cases = {
        {"PNG", png, {{16384, 16384}}},
        {"PNG cut short", std::vector<uint8_t>(png.begin(), png.end() - 1), std::nullopt},
        {"JPEG past a segment", jpeg, {{16384, 600}}},
        {"JPEG cut in its frame header", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 2), std::nullopt},
        {"JPEG with image data first", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), std::nullopt},
        {"GIF", gif, {{20000, 10000}}},
        {"BMP top-down", bmp, {{3, 2}}},
        {"PPM", Picture(Format::Pnm, 2, 2), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = PeekPictureSize(c.bytes);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->first);
            EXPECT_EQ(size->height, c.size->second);
        }
    }
    ScopedLogCapture log;
    auto truncatedGif = gif;
    truncatedGif.resize(64, 0);
    EXPECT_FALSE(Image::Decode(truncatedGif));
    EXPECT_TRUE(log.Contains(LogType::Error, "20000 x 10000 pixels is larger than"));
}

}  // namespace
}  // namespace engine
