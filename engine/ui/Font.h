// A TrueType font asset: sizes opened on demand through SDL_ttf and a glyph atlas that text meshes sample.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiTypes.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

enum FontStyle : int { kFontNormal = 0, kFontBold = 1, kFontItalic = 2 };

// One glyph of one size and style. Metrics are in pixels from the pen position on the baseline, y up.
// The texture corners are in atlas coordinates 0..1; top-left is the corner at (minX, maxY).
struct GlyphInfo {
    char32_t codepoint = 0;
    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    float advance = 0;
    Vec2 uvTopLeft;
    Vec2 uvTopRight;
    Vec2 uvBottomRight;
    Vec2 uvBottomLeft;
};

struct FontMetrics {
    float ascent = 0;   // above the baseline
    float descent = 0;  // below the baseline, negative
    float lineHeight = 0;
};

class Font {
public:
    // Logs an error and returns null when the file cannot be opened as a font.
    static std::unique_ptr<Font> Load(const std::string& path);
    // DejaVu Sans from the system fonts; null when it is not installed.
    static std::unique_ptr<Font> LoadDefault();
    static const char* DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

    struct Key {
        explicit Key() = default;
    };
    Font(Key, std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // The glyph when it is already in the atlas.
    bool GetCharacterInfo(char32_t cp, int size, int style, GlyphInfo& out) const;
    // Renders missing glyphs into the atlas.
    void RequestCharacters(std::u32string_view text, int size, int style);
    // Requests the glyph when absent; false when the font cannot give it.
    bool Glyph(char32_t cp, int size, int style, GlyphInfo& out);

    FontMetrics Metrics(int size, int style);

    // The glyph atlas: white glyphs in the alpha channel; a new texture after glyphs were added.
    std::shared_ptr<Texture> atlasTexture();
    const engine::Image& atlasImage() const { return atlas_; }
    // Changes when the atlas had to be started again, which moves every glyph.
    int atlasGeneration() const { return generation_; }

private:
    static constexpr int kAtlasSize = 1024;
    static constexpr int kMaxSize = 512;

    TTF_Font* Sized(int size, int style);
    bool Pack(int w, int h, int& x, int& y);
    void ClearAtlas();

    std::string path_;
    std::map<std::pair<int, int>, TTF_Font*> sized_;
    std::map<std::tuple<char32_t, int, int>, GlyphInfo> glyphs_;
    engine::Image atlas_;
    std::shared_ptr<Texture> texture_;
    bool textureStale_ = true;
    int generation_ = 0;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
};

}  // namespace engine::ui
