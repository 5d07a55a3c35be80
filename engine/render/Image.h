// A CPU-side RGBA8 picture: decoded from PNG/JPEG, edited pixel by pixel, written back as PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {0, 0, 0, 0});

    // Both return nothing (and log why) when the data cannot be decoded or the picture is larger than
    // kMaxPictureSide on a side.
    static std::optional<Image> LoadFile(const std::string& path);
    static std::optional<Image> Decode(std::span<const uint8_t> bytes);

    bool SavePng(const std::string& path) const;
    std::vector<uint8_t> EncodePng() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Row-major, top row first, 4 bytes per pixel in R, G, B, A order.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 color);

    // Copy with every pixel replaced by its luminance; used by the grey material.
    Image Desaturated() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
