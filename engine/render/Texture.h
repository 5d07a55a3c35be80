// A texture asset: pixels kept on the CPU for reading and editing, uploaded when drawn; or a render target.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // A fresh texture starts as 2x2 white, as images loaded into it replace it anyway.
    Texture();
    explicit Texture(Image image, std::string name = {});

    // nullptr (and a logged error) when the file is missing or not an image.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Something cameras draw into; its pixels live only on the back-end.
    static std::shared_ptr<Texture> CreateRenderTarget(PixelSize size, std::string name = {});

    // Replaces the pixels by a decoded PNG/JPEG; on failure logs and keeps the old pixels.
    bool LoadImage(std::span<const uint8_t> bytes);
    std::vector<uint8_t> EncodeToPng() const { return image_.EncodePng(); }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Makes pixel edits visible on the next draw.
    void Apply() { ++version_; }

    const std::string& name() const { return name_; }
    int width() const { return renderTarget_ ? targetSize_.width : image_.width(); }
    int height() const { return renderTarget_ ? targetSize_.height : image_.height(); }
    bool isRenderTarget() const { return renderTarget_; }
    const Image& image() const { return image_; }
    uint64_t version() const { return version_; }

private:
    std::string name_;
    Image image_;
    bool renderTarget_ = false;
    PixelSize targetSize_;
    uint64_t version_ = 0;
};

}  // namespace engine
