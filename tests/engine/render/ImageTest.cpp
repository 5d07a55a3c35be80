/*
 * Exercises reading, writing and editing pictures: Image for pixels in memory, Texture on top of
 * it, the separate DecodeImage, and PeekPictureSize, which takes a size from the header alone.
 * Inputs are made on the spot, with the engine's own PNG encoder, libjpeg-turbo, SDL's BMP writer
 * or literal bytes, so no picture files are needed beside the tests. Bad input has to come back as
 * an empty result plus a logged error, and a ScopedLogCapture collects those messages for
 * checking. Temporary files go through TempFile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>
#include <turbojpeg.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/PictureSize.h"
#include "engine/platform/DecodedImage.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// The process id keeps test processes running side by side from overwriting each other's files.
// Within one process the same name gives the same path again.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("kestova_render_" + std::to_string(::getpid()) + "_" + name);
}

// The three set pixels have alpha 255, 128 and 0. The blue one keeps its colour although it is
// fully transparent, so a round trip that multiplied colour by alpha would lose it. The other
// three pixels stay as the constructor left them.
Image Pattern() {
    Image image(3, 2);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    image.SetPixel(1, 0, {0, 255, 0, 128});
    image.SetPixel(2, 1, {0, 0, 255, 0});
    return image;
}

// A fill whose channels are one byte takes a shortcut; mixed channels must keep their order per pixel.
TEST(Image, FillReachesEveryPixelInChannelOrder) {
    // The last fill is the near miss: three equal channels and a different alpha, which must not
    // be taken for a single repeated byte.
    const Rgba8 fills[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}, {255, 255, 255, 0}};
    for (const Rgba8 fill : fills) {
        const Image image(5, 3, fill);
        ASSERT_EQ(image.pixels().size(), 5u * 3u * 4u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, y), fill) << x << "," << y;
        }
    }
    // A side of zero gives an image without pixels, whatever the fill.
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
    // A PNG starts with an 8-byte signature whose second byte is the letter P.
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
    // No bytes at all are refused like bad ones.
    EXPECT_FALSE(Image::Decode({}));
    // An image without pixels cannot be saved, and that too is reported by the return value.
    EXPECT_FALSE(Image().SavePng(TempFile("empty.png").string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "missing.png"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot decode image"));

    // A texture keeps its pixels when new data does not decode.
    Texture texture;
    // A new texture is 2 pixels wide before anything is loaded, which gives the failed load below
    // something to leave untouched.
    EXPECT_EQ(texture.width(), 2);
    EXPECT_FALSE(texture.LoadImage(garbage));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_FALSE(Texture::Load("/nonexistent/missing.jpg"));
}

TEST(Image, PixelsOutOfRangeAndDesaturation) {
    Image image = Pattern();
    // Writes outside the picture are ignored. In a plain row-by-row buffer, x = 3 in this 3-wide
    // image would otherwise land on the first pixel of the next row.
    image.SetPixel(-1, 0, {1, 2, 3, 4});
    image.SetPixel(3, 0, {1, 2, 3, 4});
    // Reading outside gives transparent black.
    EXPECT_EQ(image.GetPixel(5, 5), (Rgba8{0, 0, 0, 0}));
    const Image grey = image.Desaturated();
    // Luminance weights 0.299, 0.587, 0.114; alpha untouched.
    EXPECT_EQ(grey.GetPixel(0, 0), (Rgba8{76, 76, 76, 255}));
    // 255 * 0.587 = 149.7 comes out as 150, so the result is rounded, not cut off.
    EXPECT_EQ(grey.GetPixel(1, 0), (Rgba8{150, 150, 150, 128}));
    EXPECT_EQ(grey.GetPixel(2, 1), (Rgba8{29, 29, 29, 0}));
}

// `image` as a baseline JPEG of the given quality; empty when it cannot be made.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    tjhandle handle = tjInitCompress();
    if (handle == nullptr) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null output pointer and no flags, the library allocates the buffer itself and sets
    // both `out` and `size`. The 0 after the width is the row pitch and means rows without
    // padding. JPEG has no alpha, so that channel is dropped.
    const int failed = tjCompress2(handle, image.pixels().data(), image.width(), 0, image.height(), TJPF_RGBA,
                                   &out, &size, TJSAMP_420, quality, 0);
    std::vector<uint8_t> bytes;
    // The bytes are copied out before the library's buffer goes back through tjFree, the call that
    // matches its allocation. On failure the vector stays empty and both releases still run.
    if (failed == 0) bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

TEST(Texture, DecodesJpegAndEditsPixels) {
    // A JPEG stands in for a downloaded picture.
    const std::vector<uint8_t> jpeg = EncodeJpeg(Image(8, 8, {200, 100, 50, 255}), 95);
    ASSERT_FALSE(jpeg.empty());

    Texture texture;
    ASSERT_TRUE(texture.LoadImage(jpeg));
    EXPECT_EQ(texture.width(), 8);
    // JPEG is lossy, so the colour is only near the original: 0.03 is about 8 of 255 levels.
    EXPECT_NEAR(texture.GetPixel(3, 3).r, 200 / 255.f, 0.03f);
    // The version number tells whether pixels have changed for others to pick up. SetPixel leaves
    // it alone and Apply raises it, so several edits can go out as one change.
    const uint64_t before = texture.version();
    texture.SetPixel(1, 1, {0, 0, 1, 1});
    EXPECT_EQ(texture.version(), before) << "edits wait for Apply";
    texture.Apply();
    EXPECT_GT(texture.version(), before);
    EXPECT_FLOAT_EQ(texture.GetPixel(1, 1).b, 1.f);
}

// Reads to the end of the file. A file that cannot be opened gives an empty vector, not an
// exception.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A picture of the given size in one of the formats the game or SDL writes.
enum class Format { Png, Jpeg, Bmp, Pnm };
// An empty result means that the picture could not be made, so a caller should check for it before
// treating a decoder's refusal as meaningful.
std::vector<uint8_t> Picture(Format format, int width, int height) {
    Image solid(width, height, {200, 100, 50, 255});
    if (format == Format::Png) return solid.EncodePng();
    if (format == Format::Pnm) {
        // Binary PPM: its header is not one the size check reads.
        const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::vector<uint8_t> pnm(header.begin(), header.end());
        // Three bytes a pixel follow the header, so apart from its format the file is complete.
        pnm.resize(pnm.size() + size_t(width) * size_t(height) * 3, 0x40);
        return pnm;
    }
    if (format == Format::Jpeg) return EncodeJpeg(solid, 90);
    // SDL writes the BMP to a temporary file, which is read back and removed.
    const auto path = TempFile("picture");
    // The surface borrows the pixels of `solid` instead of copying them, so `solid` has to live
    // until the surface is freed. RGBA32 means the bytes R, G, B, A in memory order on any
    // machine, which is how Image stores them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(solid.pixels().data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return {};
    const int written = SDL_SaveBMP(surface, path.string().c_str());
    SDL_FreeSurface(surface);
    auto bytes = written == 0 ? ReadAll(path) : std::vector<uint8_t>();
    std::filesystem::remove(path);
    return bytes;
}

// Pictures past the documented size, and formats the game does not read, are refused by both decoders, the
// size before decoding where the header says it; the limit itself still decodes.
TEST(Image, PicturesPastTheSizeLimitAreRefused) {
    constexpr int kMax = kMaxPictureSide;
    struct Case {
        const char* name;
        Format format;
        int width, height;
        const char* refusal;  // nothing when the picture decodes
    };
    const char* kTooLarge = "larger than 4096 x 4096";
    const char* kOtherFormat = "not a PNG or JPEG picture";
    // Sides of 4096 and 4097 lie either side of the limit, with the other side kept small so the
    // pictures stay cheap. The two BMP rows show the order of the checks: too large is reported
    // first, and the format is named only when the size is acceptable.
    const std::vector<Case> cases = {
        {"PNG at the limit", Format::Png, kMax, 1, nullptr},
        {"PNG one column over", Format::Png, kMax + 1, 1, kTooLarge},
        {"PNG one row over", Format::Png, 1, kMax + 1, kTooLarge},
        {"JPEG at the limit", Format::Jpeg, 8, kMax, nullptr},
        {"JPEG over", Format::Jpeg, kMax + 8, 8, kTooLarge},
        {"BMP over", Format::Bmp, kMax + 1, 1, kTooLarge},
        {"BMP within the limit, a format the game does not read", Format::Bmp, 8, 8, kOtherFormat},
        {"PPM, a format the game does not read", Format::Pnm, kMax, 1, kOtherFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Picture(c.format, c.width, c.height);
        ASSERT_FALSE(bytes.empty());
        // A fresh capture for each case, started after the picture has been made, so the count
        // below covers the two decoders and nothing else.
        ScopedLogCapture log;
        auto image = Image::Decode(bytes);
        auto decoded = DecodeImage(bytes, c.name);
        EXPECT_EQ(image.has_value(), c.refusal == nullptr);
        EXPECT_EQ(decoded.has_value(), c.refusal == nullptr);
        if (c.refusal == nullptr) {
            // Stops the test before either optional is dereferenced.
            ASSERT_TRUE(image && decoded);
            EXPECT_EQ(image->width(), c.width);
            EXPECT_EQ(decoded->height, c.height);
        } else {
            // One error from each decoder; a decoder that refused silently or reported twice would
            // change the count.
            EXPECT_EQ(log.Count(LogType::Error), 2);
            EXPECT_TRUE(log.Contains(LogType::Error, c.refusal));
        }
    }

    // From a file as from memory.
    const auto path = TempFile("wide.png");
    // Saving has no such limit: a picture 4097 wide can be written and is refused only on reading.
    ASSERT_TRUE(Image(kMax + 1, 2).SavePng(path.string()));
    ScopedLogCapture log;
    EXPECT_FALSE(Image::LoadFile(path.string()));
    EXPECT_FALSE(Texture::Load(path.string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "wide.png: 4097 x 2 pixels is larger than"));
    std::filesystem::remove(path);
}

// Every stored layout of a PNG comes out as the same 8-bit RGBA rows: palettes with their transparency,
// 16-bit channels cut to 8, grey spread to three channels, a missing alpha filled opaque, interlacing undone.
TEST(Image, EveryPngLayoutDecodesToRgba) {
    // Takes ints so that the tables can be plain literals, and narrows each value to a byte.
    auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) out.push_back(uint8_t(v));
        return out;
    };
    using Pixels = std::vector<Rgba8>;
    // The 3 x 2 picture each file holds, top row first.
    const Pixels pattern = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0},
                            {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};
    // Plain RGB has no alpha to store, so the third pixel, transparent in `pattern`, must come
    // back opaque.
    Pixels opaque = pattern;
    opaque[2].a = 255;
    // These greys are what the grey file stores, and the decoder only repeats each one over three
    // channels. They are not the output of Desaturated(), which turns pure red into 76, not 54.
    const Pixels grey = {{54, 54, 54, 255}, {182, 182, 182, 255}, {18, 18, 18, 0},
                         {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};
    // One bit a pixel has to be stretched to the full range, 0 to 0 and 1 to 255, not left as 0
    // and 1.
    const Pixels bits = {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
                         {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        Pixels expected;
    };
    // Each layout is paired with the picture it can hold: the palette and 16-bit files keep the
    // whole pattern, RGB loses the transparency, and the grey ones lose colour.
    const std::vector<Case> cases = {
        {"a 4-bit palette with a transparent entry",
         bytes({
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03, 0x00, 0x00, 0x00, 0x6f, 0x5a, 0x7b,
             0x29, 0x00, 0x00, 0x00, 0x12, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00,
             0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x65, 0xa4, 0xb0, 0x30, 0x00,
             0x00, 0x00, 0x03, 0x74, 0x52, 0x4e, 0x53, 0xff, 0xff, 0x00, 0xd7, 0xca, 0x0d, 0x41, 0x00, 0x00,
             0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x54, 0x60, 0x30, 0x09, 0x00, 0x00,
             0x01, 0x43, 0x00, 0xa6, 0xc3, 0xa5, 0x11, 0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
             0xae, 0x42, 0x60, 0x82}),
         pattern},
        {"16-bit RGBA",
         bytes({
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x10, 0x06, 0x00, 0x00, 0x00, 0xcd, 0xe4, 0xba,
             0x59, 0x00, 0x00, 0x00, 0x24, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x45, 0xc7, 0xb1, 0x0d, 0x00,
             0x00, 0x08, 0x84, 0x40, 0x74, 0xf2, 0x77, 0x72, 0x2c, 0x2c, 0x2c, 0xb8, 0x04, 0x14, 0x40, 0xbf,
             0xb3, 0x41, 0x6f, 0xab, 0x00, 0x92, 0x64, 0x46, 0x17, 0xe5, 0x3f, 0x12, 0xf7, 0x85, 0xf7, 0x6f,
             0xa2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}),
         pattern},
        {"Adam7-interlaced RGB",
         bytes({
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x01, 0x65, 0x11, 0xc1,
             0xdb, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
             0xc0, 0xc0, 0xf0, 0x1f, 0x82, 0xfe, 0xff, 0x67, 0x60, 0x60, 0x68, 0x68, 0x68, 0x00, 0x00, 0x4a,
             0xce, 0x07, 0x7b, 0x3f, 0x46, 0x6b, 0x6c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
             0x42, 0x60, 0x82}),
         opaque},
        {"8-bit grey with alpha",
         bytes({
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x04, 0x00, 0x00, 0x00, 0x37, 0x7d, 0xae,
             0x91, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0x30, 0xfb, 0xbf, 0xed,
             0xbf, 0x10, 0x03, 0xe3, 0xff, 0xff, 0x8c, 0x0c, 0x0d, 0x0c, 0x00, 0x2d, 0x2a, 0x05, 0x7d, 0x5d,
             0x15, 0x9d, 0x10, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}),
         grey},
        {"1-bit grey",
         bytes({
             0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
             0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0xb5, 0x0f, 0x5b,
             0xb7, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0x70, 0x60, 0x58, 0x00,
             0x00, 0x01, 0x64, 0x00, 0xe1, 0x40, 0x19, 0xc0, 0x73, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
             0x44, 0xae, 0x42, 0x60, 0x82}),
         bits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::Decode(c.png);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width(), 3);
        ASSERT_EQ(image->height(), 2);
        // The expected list runs row by row in a picture 3 wide, so i = 5 is pixel (2, 1).
        for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixel(i % 3, i / 3), c.expected[size_t(i)]) << "pixel " << i;
    }
}

// The header alone tells the size, whatever follows: a huge picture costs nothing to refuse.
TEST(Image, HeaderSizesAreReadWithoutDecoding) {
    auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) out.push_back(uint8_t(v));
        return out;
    };
    // Ends straight after the two sides, both 0x4000 = 16384, with no image data behind them.
    // Dropping the last byte, as a case below does, leaves the height incomplete, and then no size
    // may be reported.
    const auto png = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                            0, 0, 0x40, 0, 0, 0, 0x40, 0});
    // JPEG: start, an APP0 segment of 4 bytes, a fill byte, then a progressive frame header 600 high, 16384 wide.
    const auto jpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xFF, 0xC2, 0, 11, 8, 0x02, 0x58, 0x40, 0});
    // GIF stores its sides low byte first: 0x4E20 = 20000 wide and 0x2710 = 10000 high.
    const auto gif = bytes({'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4E, 0x10, 0x27});
    auto bmp = Picture(Format::Bmp, 3, 2);
    // A top-down BMP stores its height negative.
    bmp[22] = 0xFE;
    // Together the four height bytes now read 0xFFFFFFFE, which is -2 as a signed number. The size
    // is still expected as 3 x 2, so the sign has to be dropped.
    bmp[23] = bmp[24] = bmp[25] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Empty when no size can be read from the bytes, because the header is cut short, missing
        // or of a format that is not recognised.
        std::optional<std::pair<int64_t, int64_t>> size;
    };
    // The two cut files end inside the size fields. In the JPEG that starts with image data, the
    // scan marker comes before any frame header, so the search has to give up there instead of
    // reading on.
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
        // Has to match before going on, since the lines below dereference both optionals.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->first);
            EXPECT_EQ(size->height, c.size->second);
        }
    }
    ScopedLogCapture log;
    auto truncatedGif = gif;
    // Grows the 10 header bytes to 64 with zeros, so there is still no picture behind the header.
    // The refusal names the size, which shows that the size check runs before decoding and applies
    // even to a format that would be refused anyway.
    truncatedGif.resize(64, 0);
    EXPECT_FALSE(Image::Decode(truncatedGif));
    EXPECT_TRUE(log.Contains(LogType::Error, "20000 x 10000 pixels is larger than"));
}

}  // namespace
}  // namespace engine
