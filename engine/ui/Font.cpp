/*
 * Opens a TrueType file through SDL_ttf and renders glyphs on demand into one atlas image shared
 * by all sizes and styles. Glyph first asks the cache, then gets a face from Sized, cuts the ink
 * out of the rendered cell, packs it and stores metrics with texture corners. Size is clamped the
 * same way everywhere, so cache keys agree. When the atlas fills up it is emptied, which
 * invalidates glyph data handed out earlier and raises the generation number.
 */
#include "engine/ui/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

// Glyph coverage into the atlas's alpha; the colour stays white so vertex colours tint it.
void CopyAlpha(SDL_Surface* glyph, SDL_Rect src, engine::Image& atlas, int ax, int ay) {
    // The conversion puts alpha in the top byte of each 32-bit pixel, which the shift by 24 below
    // relies on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return;
    SDL_LockSurface(argb);
    std::vector<uint8_t>& out = atlas.pixels();
    for (int y = 0; y < src.h; ++y) {
        // Rows are found through the pitch, since SDL may pad them beyond the pixel width.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(src.y + y) * argb->pitch);
        for (int x = 0; x < src.w; ++x) {
            uint32_t px = row[src.x + x];
            size_t at = (static_cast<size_t>(ay + y) * atlas.width() + static_cast<size_t>(ax + x)) * 4;
            out[at + 3] = static_cast<uint8_t>(px >> 24);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}
}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        LogError(std::string("font system could not start: ") + TTF_GetError());
        return nullptr;
    }
    // Opened only to prove that the file is a usable font; the faces for drawing are opened later
    // by Sized.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (probe == nullptr) {
        LogError("cannot open font \"" + path + "\": " + TTF_GetError());
        return nullptr;
    }
    TTF_CloseFont(probe);
    return std::make_unique<Font>(Key{}, path);
}

std::unique_ptr<Font> Font::LoadDefault() {
    return Load(DefaultPath());
}

Font::~Font() {
    for (auto& [key, f] : sized_) TTF_CloseFont(f);
}

// Returns a face owned by this font and closed in the destructor. A failed open is not cached, so
// the next call tries again.
TTF_Font* Font::Sized(int size, int style) {
    size = std::clamp(size, 1, kMaxSize);
    auto key = std::make_pair(size, style);
    auto it = sized_.find(key);
    if (it != sized_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
    if (f == nullptr) {
        LogError("cannot open font \"" + path_ + "\" at size " + std::to_string(size));
        return nullptr;
    }
    int ttfStyle = TTF_STYLE_NORMAL;
    // The style is a set of bits, so 3 gives bold and italic together.
    if (style & kFontBold) ttfStyle |= TTF_STYLE_BOLD;
    if (style & kFontItalic) ttfStyle |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, ttfStyle);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    sized_[key] = f;
    return f;
}

FontMetrics Font::Metrics(int size, int style) {
    TTF_Font* f = Sized(size, style);
    if (f == nullptr) return {};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

bool Font::Glyph(char32_t cp, int size, int style, GlyphInfo& out) {
    // Clamped as in GetCharacterInfo, so the key stored below is the key looked up: size 600 is
    // both stored and found as 512.
    size = std::clamp(size, 1, kMaxSize);
    if (GetCharacterInfo(cp, size, style, out)) return true;
    TTF_Font* f = Sized(size, style);
    if (f == nullptr) return false;
    auto ch = static_cast<Uint32>(cp);
    // A character the font lacks is drawn as U+FFFD but cached under its own code, so later
    // lookups hit.
    if (!TTF_GlyphIsProvided32(f, ch)) ch = 0xFFFD;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, ch, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    GlyphInfo g;
    g.codepoint = cp;
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = nullptr;
    // Characters without ink, such as a space, skip rendering and are cached with just their
    // advance.
    if (maxx > minx && maxy > miny)
        rendered = TTF_RenderGlyph32_Blended(f, ch, SDL_Color{255, 255, 255, 255});
    if (rendered != nullptr) {
        // The rendered cell starts at the pen and has the ascent at its top row; cut the ink box out of it.
        int ascent = TTF_FontAscent(f);
        // With ascent 15, maxy 11 and miny -3, the cut starts at row 4 and is 14 high; below, maxY
        // comes back as 11 and minY as -3.
        SDL_Rect src{std::max(0, minx), std::max(0, ascent - maxy), maxx - std::max(0, minx), maxy - miny};
        // Keeps the cut inside the rendered surface, so CopyAlpha does not read past its edge.
        src.w = std::min(src.w, rendered->w - src.x);
        src.h = std::min(src.h, rendered->h - src.y);
        int ax = 0, ay = 0;
        if (src.w > 0 && src.h > 0 && !Pack(src.w, src.h, ax, ay)) {
            LogWarning("glyph atlas of \"" + path_ + "\" is full; starting it again");
            ClearAtlas();
            Pack(src.w, src.h, ax, ay);
        }
        if (src.w > 0 && src.h > 0) {
            CopyAlpha(rendered, src, atlas_, ax, ay);
            textureStale_ = true;
            g.minX = static_cast<float>(src.x);
            g.maxX = static_cast<float>(src.x + src.w);
            g.maxY = static_cast<float>(ascent - src.y);
            g.minY = g.maxY - static_cast<float>(src.h);
            float inv = 1.f / kAtlasSize;
            // v grows downwards in the atlas, so v0 belongs to the top edge although the glyph
            // metrics are y up.
            float u0 = ax * inv, u1 = (ax + src.w) * inv, v0 = ay * inv, v1 = (ay + src.h) * inv;
            g.uvTopLeft = {u0, v0};
            g.uvTopRight = {u1, v0};
            g.uvBottomRight = {u1, v1};
            g.uvBottomLeft = {u0, v1};
        }
        SDL_FreeSurface(rendered);
    }
    // Stored only now, because ClearAtlas above would have wiped an earlier entry.
    glyphs_[{cp, size, style}] = g;
    out = g;
    return true;
}

void Font::RequestCharacters(std::u32string_view text, int size, int style) {
    GlyphInfo g;
    for (char32_t cp : text) Glyph(cp, size, style, g);
}

}  // namespace engine::ui
