/*
 * Converts between encoded pictures and tightly packed 8-bit RGBA rows. DecodeImage checks the
 * size limits, picks the PNG or JPEG decoder by the leading bytes and returns nullopt after
 * logging any failure; EncodePng writes PNG only and returns an empty vector instead. The libpng
 * work is split so that buffers and owners live in the calling function, while the steps that
 * libpng may jump out of only use them.
 */
#include "engine/platform/DecodedImage.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PictureSize.h"

namespace engine {
namespace {

// libpng reports errors by longjmp. Only the two Run* steps below call into libpng where it may jump; they
// hold no object with a destructor, so the jump skips nothing.
struct PngError {
    // Starts empty, which lets the caller tell a libpng error from a refusal of its own.
    char text[200] = {};
};

// Reading and writing alike: libpng's message is kept for the log, then the step jumps back out.
void RecordPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    // libpng requires an error handler not to return; this lands at the setjmp of the step that is
    // running.
    png_longjmp(png, 1);
}

// Where libpng's reads have got to in the caller's bytes, which are not copied and must outlive
// the decoding.
struct PngReadState {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    PngError error;
};

void IgnorePngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Compares with what is left: at offset 96 of 100 bytes, a request for 8 fails. The offset
    // never passes the size, so the subtraction cannot wrap.
    if (count > state->bytes.size() - state->offset) png_error(png, "the data ends early");
    std::memcpy(out, state->bytes.data() + state->offset, count);
    state->offset += count;
}

// Reads the header and asks for 8-bit RGBA rows whatever the stored format: palettes and grey expanded,
// 16-bit channels cut to 8, a missing alpha filled opaque. No gamma is applied.
bool RunPngHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
    // A jump by libpng comes back here with a non-zero value and ends the step as failed.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Grey of 1, 2 or 4 bits must become whole bytes before it can be spread over three channels.
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Puts an opaque fourth byte after the colour for formats without an alpha channel.
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to precede png_read_update_info; png_read_image then merges the passes of an interlaced
    // picture.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms that the conversions gave four bytes a pixel, as the caller's buffer assumes: a
    // width of 100 must give 400.
    return png_get_rowbytes(png, info) == static_cast<size_t>(width) * 4;
}

bool RunPngRows(png_structp png, png_bytepp rows) {
    // Set again here because the jump target of the header step ended when that function returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

struct PngReadOwner {
    png_structp png;
    png_infop info;
    // Runs on every way out of DecodePng, also when only the first of the two structures could be
    // made.
    ~PngReadOwner() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngWriteOwner {
    png_structp png;
    png_infop info;
    ~PngWriteOwner() { png_destroy_write_struct(&png, &info); }
};

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, const std::string& what) {
    // Declared before the owner and so destroyed after it: libpng holds pointers into this state
    // until its structures are gone.
    PngReadState state{bytes};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordPngError, IgnorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngReadOwner owner{png, info};
    if (info == nullptr) {
        LogError("Cannot decode image " + what + ": out of memory");
        return std::nullopt;
    }
    png_set_read_fn(png, &state, ReadPngBytes);
    png_uint_32 width = 0, height = 0;
    if (!RunPngHeader(png, info, width, height)) {
        // The text is empty when the header step failed on its row size check and not through a
        // libpng error.
        LogError("Cannot decode image " + what + ": " +
                 (state.error.text[0] ? state.error.text : "unexpected PNG layout"));
        return std::nullopt;
    }
    // Checked before the pixel buffer is allocated, since the header alone decides how large that
    // would be.
    if (auto refusal = PictureSizeRefusal(width, height); !refusal.empty()) {
        LogError("Cannot decode image " + what + ": " + refusal);
        return std::nullopt;
    }
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // The row table lives here and not in RunPngRows, where a jump would skip its destructor.
    std::vector<png_bytep> rows(height);
    // Row y starts at y * width * 4: with a width of 3, row 2 starts at byte 24. The cast makes
    // the product size_t.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + static_cast<size_t>(y) * width * 4;
    if (!RunPngRows(png, rows.data())) {
        LogError("Cannot decode image " + what + ": " + state.error.text);
        return std::nullopt;
    }
    return image;
}

// Frees the decompressor on every return of DecodeJpeg; the handle is null if it could not be
// made.
struct JpegHandle {
    tjhandle handle = tjInitDecompress();
    ~JpegHandle() {
        if (handle) tjDestroy(handle);
    }
};

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, const std::string& what) {
    JpegHandle jpeg;
    auto fail = [&](const std::string& reason) {
        LogError("Cannot decode image " + what + ": " + reason);
        return std::nullopt;
    };
    if (!jpeg.handle) return fail("out of memory");
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // Reads only the header, so the size can be refused before memory is taken for the pixels.
    if (tjDecompressHeader3(jpeg.handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                            &colourspace) != 0)
        return fail(tjGetErrorStr2(jpeg.handle));
    if (auto refusal = PictureSizeRefusal(width, height); !refusal.empty()) return fail(refusal);
    DecodedImage image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel with no padding, which matches the pitch of 0 passed to tjDecompress2
    // below.
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A warning (data cut short, say) still gives a picture, as it always has; CMYK pictures are refused.
    if (tjDecompress2(jpeg.handle, bytes.data(), bytes.size(), image.rgba.data(), width, 0, height, TJPF_RGBA,
                      0) != 0 &&
        tjGetErrorCode(jpeg.handle) == TJERR_FATAL)
        return fail(tjGetErrorStr2(jpeg.handle));
    return image;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    // The length is compared first, so data shorter than the signature is never read past its end.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Points at the caller's vector, to which each chunk from libpng is appended.
struct PngWriteState {
    std::vector<uint8_t>* out;
    PngError error;
};

void WritePngBytes(png_structp png, png_bytep data, size_t count) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    // A full vector throws; libpng is C and must not be unwound through, so it becomes a libpng error.
    try {
        state->out->insert(state->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// The output is a vector in memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

bool RunPngWrite(png_structp png, png_infop info, int width, int height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The pixels go out in the layout they are held in, 8-bit RGBA, so no conversion is set up.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view what) {
    const std::string name(what);
    if (bytes.empty()) {
        LogError("Cannot decode image " + name + ": no data");
        return std::nullopt;
    }
    // Turns down oversized pictures before a decoder is started. When no size can be read here the
    // work goes on, and each decoder checks the size from its own header.
    if (auto size = PeekPictureSize(bytes)) {
        if (auto refusal = PictureSizeRefusal(size->width, size->height); !refusal.empty()) {
            LogError("Cannot decode image " + name + ": " + refusal);
            return std::nullopt;
        }
    }
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return DecodePng(bytes, name);
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(bytes, name);
    LogError("Cannot decode image " + name + ": not a PNG or JPEG picture");
    return std::nullopt;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
    std::vector<uint8_t> out;
    // The sizes must agree exactly, as the row pointers below trust them: 2 by 2 needs 16 bytes.
    // Non-positive sizes are ruled out before the casts to unsigned.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        LogError("Cannot encode PNG: no pixels or a size that does not match them");
        return out;
    }
    PngWriteState state{&out};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordPngError, IgnorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngWriteOwner owner{png, info};
    if (info == nullptr) {
        LogError("Cannot encode PNG: out of memory");
        return out;
    }
    png_set_write_fn(png, &state, WritePngBytes, FlushNothing);
    // libpng takes non-const row pointers even for writing, hence the const_cast on pixels that
    // are only read.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgba.data()) + static_cast<size_t>(y) * width * 4;
    if (!RunPngWrite(png, info, width, height, rows.data())) {
        LogError(std::string("Cannot encode PNG: ") + state.error.text);
        // A failed write may leave the start of a picture behind; clearing it makes an empty
        // result mean failure.
        out.clear();
    }
    return out;
}

}  // namespace engine
