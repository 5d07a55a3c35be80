/*
 * Finds a picture's width and height from its header bytes without decoding any pixels.
 * PeekPictureSize tells the format by its signature and reads PNG, GIF and BMP sizes at fixed
 * offsets, while JpegSize has to walk a chain of segments. The byte readers check no bounds, so
 * each caller tests the length first. Truncated or unknown data gives no size.
 */
#include "engine/core/PictureSize.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Widens before shifting, so the arithmetic stays unsigned: bytes 0x02 0x80 give 640.
uint32_t Big16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
uint32_t Little16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) { return Little16(p + 2) << 16 | Little16(p); }

bool StartsWith(std::span<const uint8_t> bytes, const char* magic, size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

std::optional<PictureSize> JpegSize(std::span<const uint8_t> bytes) {
    // Skips the two-byte start marker that the caller has matched.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        // Markers without a length: restarts and the temporary marker.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The image data starts before any frame header: no size to read.
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;
        const size_t length = Big16(&bytes[at + 2]);
        if (length < 2) return std::nullopt;
        // These three codes lie in the frame range but mark tables or a reserved extension, which
        // hold no size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size()) return std::nullopt;
            // Height is stored before width, after the marker, the length and one precision byte.
            return PictureSize{Big16(&bytes[at + 7]), Big16(&bytes[at + 5])};
        }
        // The length counts its own two bytes but not the marker's: 16 at offset 2 leads to offset
        // 20. A jump past the end stops the loop.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> PeekPictureSize(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
        return PictureSize{Big32(&bytes[16]), Big32(&bytes[20])};
    }
    if (StartsWith(bytes, "\xFF\xD8", 2)) return JpegSize(bytes);
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) {
        if (bytes.size() < 10) return std::nullopt;
        return PictureSize{Little16(&bytes[6]), Little16(&bytes[8])};
    }
    if (StartsWith(bytes, "BM", 2)) {
        if (bytes.size() < 26) return std::nullopt;
        // A header size of 12 is the oldest BMP form, with 16-bit sides.
        if (Little32(&bytes[14]) == 12) return PictureSize{Little16(&bytes[18]), Little16(&bytes[20])};
        // Signed: a negative height means the rows run top to bottom.
        const auto width = static_cast<int32_t>(Little32(&bytes[18]));
        const auto height = static_cast<int32_t>(Little32(&bytes[22]));
        // Widening to 64 bits lets even the lowest 32-bit value, -2147483648, be negated without
        // overflow.
        return PictureSize{std::llabs(width), std::llabs(height)};
    }
    return std::nullopt;
}

std::string PictureSizeRefusal(int64_t width, int64_t height) {
    // An empty result means accepted; a side equal to the limit still passes.
    if (width <= kMaxPictureSide && height <= kMaxPictureSide) return {};
    return std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than " +
           std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide);
}

}  // namespace engine
