/*
 * Places each character of a string as a quad inside a rectangle. LayoutText works in pixels:
 * Prepare parses the markup, measures the glyphs and breaks the lines, then the lines are stacked
 * from the top down and the quads are written back in units. With best fit, Prepare and Fits are
 * repeated for falling font sizes. PreferredTextSize runs the same layout and reads the size off
 * its line and character records. Tags stay in the text as characters without width, so an index
 * means the same character in every array.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/TextMarkup.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000';
}

// The styles, glyphs and advances run parallel to the text, one entry per code point. The line
// ranges follow one another without gaps, so together they cover the whole text.
struct Laid {
    std::u32string text;
    std::vector<CharStyle> styles;
    std::vector<GlyphInfo> glyphs;
    std::vector<float> advance;
    std::vector<std::pair<size_t, size_t>> lines;  // [start, end)
};

void Measure(Laid& laid, Font* font) {
    size_t n = laid.text.size();
    laid.glyphs.assign(n, GlyphInfo{});
    laid.advance.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i) {
        const CharStyle& st = laid.styles[i];
        char32_t c = laid.text[i];
        // Tested before markup because the character that carries a quad is marked as markup too,
        // and would otherwise lose its width.
        if (st.quad) {
            laid.advance[i] = st.quadWidth;
        } else if (st.markup || c == U'\n' || c == U'\r') {
            laid.advance[i] = 0;
        } else if (font != nullptr && font->Glyph(c, st.size, st.fontStyle, laid.glyphs[i])) {
            laid.advance[i] = laid.glyphs[i].advance;
        }
    }
}

// Fills lines greedily and breaks after the last space, or in front of the current character when
// the line has none. With advances of 10 and a width of 50, "abc defg" overflows at "e": the first
// line is "abc " and "d" moves down, so x restarts at 10 before "e" is added.
void BreakLines(Laid& laid, bool wrap, float maxWidth) {
    laid.lines.clear();
    size_t n = laid.text.size();
    size_t start = 0;
    float x = 0;
    std::ptrdiff_t lastSpace = -1;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = laid.text[i];
        if (c == U'\n') {
            // The line break belongs to the line it ends, so the next one starts behind it.
            laid.lines.push_back({start, i + 1});
            start = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        float adv = laid.advance[i];
        // Spaces may hang over the edge instead of causing a break. Requiring x > 0 leaves at
        // least one visible character on a line, however narrow the rectangle is.
        if (wrap && !IsSpace(c) && adv > 0 && x + adv > maxWidth + 0.01f && x > 0) {
            size_t cut =
                lastSpace >= static_cast<std::ptrdiff_t>(start) ? static_cast<size_t>(lastSpace) + 1 : i;
            laid.lines.push_back({start, cut});
            start = cut;
            x = 0;
            // The characters after the cut were already passed by the loop, so their widths are
            // added to the new line here.
            for (size_t k = start; k < i; ++k) x += laid.advance[k];
            lastSpace = -1;
        }
        x += adv;
        if (IsSpace(c)) lastSpace = static_cast<std::ptrdiff_t>(i);
    }
    // Runs even when nothing is left, so empty text has one line and text ending in a line break
    // has an empty last one.
    laid.lines.push_back({start, n});
}

float LineWidth(const Laid& laid, std::pair<size_t, size_t> line) {
    size_t end = line.second;
    // Trailing white space does not count for alignment or fitting.
    while (end > line.first && (IsSpace(laid.text[end - 1]) || laid.advance[end - 1] == 0)) --end;
    float w = 0;
    for (size_t k = line.first; k < end; ++k) w += laid.advance[k];
    return w;
}

struct LineMetrics {
    float height = 0;
    float ascent = 0;
};

// A line is as tall as its tallest character, so one large word moves the whole line. A quad
// stands on the baseline and counts with its size.
LineMetrics MeasureLine(const Laid& laid, std::pair<size_t, size_t> line, Font* font, int baseSize) {
    LineMetrics m;
    bool any = false;
    for (size_t k = line.first; k < line.second; ++k) {
        const CharStyle& st = laid.styles[k];
        if (st.markup && !st.quad) continue;
        if (laid.text[k] == U'\n') continue;
        any = true;
        if (st.quad) {
            m.height = std::max(m.height, st.quadWidth > 0 ? static_cast<float>(st.size) : 0.f);
            m.ascent = std::max(m.ascent, static_cast<float>(st.size));
            continue;
        }
        if (font == nullptr) continue;
        FontMetrics fm = font->Metrics(st.size, st.fontStyle);
        m.height = std::max(m.height, fm.lineHeight);
        m.ascent = std::max(m.ascent, fm.ascent);
    }
    // A line without visible characters takes the base size, which keeps blank lines from
    // collapsing.
    if (!any && font != nullptr) {
        FontMetrics fm = font->Metrics(baseSize, 0);
        m.height = fm.lineHeight;
        m.ascent = fm.ascent;
    }
    return m;
}

Laid Prepare(const std::u32string& text, const TextSettings& s, int size, Rect rectPx) {
    Laid laid;
    laid.text = text;
    CharStyle base;
    base.size = size;
    base.fontStyle = s.fontStyle;
    base.color = s.color;
    laid.styles = ParseMarkup(laid.text, base, s.richText);
    // Literal "<" only had to get past the tag readers; from here on it is an ordinary "<".
    std::replace(laid.text.begin(), laid.text.end(), kLiteralLessThan, U'<');
    // Markup sizes are in units like the label's own, so scaling waits until the tags are read.
    // Size 13 at 1.5 pixels per unit is 19.5 and rounds to 20.
    for (CharStyle& st : laid.styles) {
        st.size = std::max(1, static_cast<int>(st.size * s.pixelsPerUnit + 0.5f));
        st.quadWidth *= s.pixelsPerUnit;
    }
    Measure(laid, s.font);
    BreakLines(laid, s.wrap, rectPx.width);
    return laid;
}

// The width is checked even with wrapping, since a single character can be wider than the
// rectangle. Spacing applies between lines only: three lines of 20 at spacing 1.5 need 30 + 30 +
// 20 = 80.
bool Fits(const Laid& laid, const TextSettings& s, int sizePx, Rect rectPx) {
    float total = 0;
    for (size_t l = 0; l < laid.lines.size(); ++l) {
        if (LineWidth(laid, laid.lines[l]) > rectPx.width + 0.01f) return false;
        LineMetrics m = MeasureLine(laid, laid.lines[l], s.font, sizePx);
        total += l + 1 < laid.lines.size() ? m.height * s.lineSpacing : m.height;
    }
    return total <= rectPx.height + 0.01f;
}

void SetQuad(TextMesh& mesh, size_t i, float x0, float y0, float x1, float y1, Color32 col,
             const GlyphInfo* g, float ppu) {
    UiVertex* v = &mesh.vertices[4 * i];
    // Corners go clockwise from the top left, and y points up, so the first two take y1.
    v[0].position = {x0 / ppu, y1 / ppu};
    v[1].position = {x1 / ppu, y1 / ppu};
    v[2].position = {x1 / ppu, y0 / ppu};
    v[3].position = {x0 / ppu, y0 / ppu};
    for (int k = 0; k < 4; ++k) v[k].color = col;
    if (g != nullptr) {
        v[0].uv = g->uvTopLeft;
        v[1].uv = g->uvTopRight;
        v[2].uv = g->uvBottomRight;
        v[3].uv = g->uvBottomLeft;
    }
}

}  // namespace

// The quad covers exactly one texel at the atlas origin, for example 1/512 wide in an atlas of
// 512. Without a font all four corners fall on the origin.
void HideQuadOnEmptyTexel(UiVertex* quad, const Font* font) {
    const int w = font != nullptr ? font->atlasImage().width() : 0;
    const int h = font != nullptr ? font->atlasImage().height() : 0;
    const float du = w > 0 ? 1.f / static_cast<float>(w) : 0.f;
    const float dv = h > 0 ? 1.f / static_cast<float>(h) : 0.f;
    quad[0].uv = {0, 0};
    quad[1].uv = {du, 0};
    quad[2].uv = {du, dv};
    quad[3].uv = {0, dv};
}

void TextMesh::AddQuad(const UiVertex (&quad)[4], int material) {
    // Four vertices and one material are added together; quadCount relies on the two lists staying
    // in step.
    vertices.insert(vertices.end(), quad, quad + 4);
    quadMaterials.push_back(material);
}

TextMesh LayoutText(std::string_view textUtf8, const TextSettings& s) {
    TextMesh mesh;
    mesh.font = s.font;
    // A scale of zero or less becomes 1, because positions are divided by it later.
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.f;
    Rect rectPx{s.rect.x * ppu, s.rect.y * ppu, s.rect.width * ppu, s.rect.height * ppu};
    std::u32string text = DecodeUtf8(textUtf8);
    TextSettings settings = s;
    settings.pixelsPerUnit = ppu;

    int size = s.fontSize;
    Laid laid;
    if (s.bestFit) {
        int lo = std::min(s.minSize, s.maxSize), hi = std::max(s.minSize, s.maxSize);
        // Stays in force when no candidate fits, so the text overflows at the smallest size.
        size = lo;
        // Counts down, so the first size that fits is the largest one. Each attempt parses and
        // wraps afresh because the line breaks depend on the size.
        for (int candidate = hi; candidate >= lo; --candidate) {
            laid = Prepare(text, settings, candidate, rectPx);
            if (Fits(laid, settings, static_cast<int>(candidate * ppu + 0.5f), rectPx)) {
                size = candidate;
                break;
            }
        }
        if (laid.styles.empty() || size == lo) laid = Prepare(text, settings, size, rectPx);
    } else {
        laid = Prepare(text, settings, size, rectPx);
    }
    mesh.fontSizeUsed = size;
    int sizePx = std::max(1, static_cast<int>(size * ppu + 0.5f));

    size_t n = laid.text.size();
    mesh.vertices.assign(4 * n, UiVertex{});
    mesh.quadMaterials.assign(n, 0);
    mesh.characters.assign(n + 1, TextCharacter{});

    std::vector<LineMetrics> metrics;
    float total = 0;
    for (size_t l = 0; l < laid.lines.size(); ++l) {
        metrics.push_back(MeasureLine(laid, laid.lines[l], s.font, sizePx));
        total += l + 1 < laid.lines.size() ? metrics[l].height * s.lineSpacing : metrics[l].height;
    }
    // The alignment is read as a grid of three rows and three columns, so the order of the enum
    // matters: 5 is row 1, column 2, middle right.
    int vertical = static_cast<int>(s.alignment) / 3;
    int horizontal = static_cast<int>(s.alignment) % 3;
    // For a rectangle from 0 to 100 and 40 of text, the first line's top is at 100, 70 or 40.
    float top = vertical == 0   ? rectPx.yMax()
                : vertical == 1 ? rectPx.y + rectPx.height / 2 + total / 2
                                : rectPx.y + total;

    // Declared outside the loop because the caret record after it needs the final position.
    float pen = rectPx.x;
    for (size_t l = 0; l < laid.lines.size(); ++l) {
        auto [start, end] = laid.lines[l];
        float width = LineWidth(laid, laid.lines[l]);
        pen = horizontal == 0   ? rectPx.x
              : horizontal == 1 ? rectPx.center().x - width / 2
                                : rectPx.xMax() - width;
        mesh.lines.push_back({static_cast<int>(start), metrics[l].height, top});
        float baseline = top - metrics[l].ascent;
        for (size_t i = start; i < end; ++i) {
            const CharStyle& st = laid.styles[i];
            Color32 col = ToColor32(st.color);
            mesh.quadMaterials[i] = st.material;
            mesh.characters[i] = {pen, laid.advance[i]};
            const GlyphInfo& g = laid.glyphs[i];
            if (st.quad) {
                float h = static_cast<float>(st.size);
                SetQuad(mesh, i, pen, baseline, pen + st.quadWidth, baseline + h, col, nullptr, ppu);
                // Hidden first; a material of its own then replaces these coordinates.
                HideQuadOnEmptyTexel(&mesh.vertices[4 * i], s.font);
                // Without a material of its own the placeholder samples the atlas's empty corner: invisible.
                if (st.material != 0) {
                    UiVertex* v = &mesh.vertices[4 * i];
                    const Rect& uv = st.quadUv;
                    v[0].uv = {uv.x, uv.y};
                    v[1].uv = {uv.xMax(), uv.y};
                    v[2].uv = {uv.xMax(), uv.yMax()};
                    v[3].uv = {uv.x, uv.yMax()};
                }
            } else if (!st.markup && g.maxX > g.minX && !IsSpace(laid.text[i])) {
                SetQuad(mesh, i, pen + g.minX, baseline + g.minY, pen + g.maxX, baseline + g.maxY, col, &g,
                        ppu);
            } else {
                // An empty quad at the pen keeps character i at vertices 4i to 4i+3.
                SetQuad(mesh, i, pen, baseline, pen, baseline, col, nullptr, ppu);
            }
            pen += laid.advance[i];
        }
        if (l + 1 < laid.lines.size()) top -= metrics[l].height * s.lineSpacing;
    }
    mesh.characters[n] = {pen, 0};
    return mesh;
}

Vec2 PreferredTextSize(std::string_view text, const TextSettings& s) {
    TextSettings wide = s;
    wide.wrap = false;
    // Best fit would tie the wanted size to the current rectangle, so fontSize itself is measured.
    wide.bestFit = false;
    TextMesh unwrapped = LayoutText(text, wide);
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.f;
    float width = 0;
    for (size_t l = 0; l < unwrapped.lines.size(); ++l) {
        int start = unwrapped.lines[l].startCharIdx;
        // The last record is the caret and not a character, hence the minus one.
        int end = l + 1 < unwrapped.lines.size() ? unwrapped.lines[l + 1].startCharIdx
                                                 : unwrapped.characterCount() - 1;
        float w = 0;
        for (int i = start; i < end; ++i) {
            // Measuring from the line's first character cancels the offset of the alignment.
            // Trailing spaces count here, unlike in LineWidth.
            w = std::max(
                w, unwrapped.characters[i].x + unwrapped.characters[i].width - unwrapped.characters[start].x);
        }
        width = std::max(width, w);
    }
    TextMesh sized = unwrapped;
    if (s.wrap) {
        TextSettings wrapped = s;
        wrapped.bestFit = false;
        sized = LayoutText(text, wrapped);
    }
    float height = 0;
    if (!sized.lines.empty()) {
        const TextLine& first = sized.lines.front();
        const TextLine& last = sized.lines.back();
        // Runs from the top of the first line to the bottom of the last: tops of 100 and 80 with a
        // height of 20 give 100 - 60 = 40.
        height = first.topY - (last.topY - last.height);
    }
    return {width / ppu, height / ppu};
}

}  // namespace engine::ui
