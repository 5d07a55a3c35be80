// The glyph atlas a font packs its glyphs into: no font library, so drawing code that only samples a
// font's atlas does not bring one in.
#include "engine/ui/Font.h"

#include <algorithm>

namespace engine::ui {

Font::Font(Key, std::string path) : path_(std::move(path)) {
    ClearAtlas();
}

void Font::ClearAtlas() {
    // Transparent white, so (0, 0) texture coordinates draw nothing.
    atlas_ = engine::Image(kAtlasSize, kAtlasSize, {255, 255, 255, 0});
    glyphs_.clear();
    shelfX_ = 1;
    shelfY_ = 1;
    shelfHeight_ = 0;
    ++generation_;
    textureStale_ = true;
}

std::shared_ptr<Texture> Font::atlasTexture() {
    if (textureStale_ || !texture_) {
        texture_ = std::make_shared<Texture>(atlas_, "font atlas " + path_);
        textureStale_ = false;
    }
    return texture_;
}

bool Font::GetCharacterInfo(char32_t cp, int size, int style, GlyphInfo& out) const {
    auto it = glyphs_.find({cp, std::clamp(size, 1, kMaxSize), style});
    if (it == glyphs_.end()) return false;
    out = it->second;
    return true;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 2;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize || w + 3 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

}  // namespace engine::ui
