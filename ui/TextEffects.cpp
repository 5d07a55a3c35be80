/*
 * Turns each effect's character range into mesh changes: recoloured corners, extra quads for
 * bands, or shifted vertices, while links record clickable rectangles. The base ModifyMesh hands
 * over one line's trimmed run at a time, and ProcessCharactersAtLine applies the values that
 * OnParameterRebuild parsed from the parameter. Underline and strike share Line's drawing, which
 * without colours of its own copies the corner colours found at that moment, so recolouring must
 * run earlier to show in the band. Link areas outlive the fill to serve later clicks, and the
 * wobble requests a new fill every frame.
 */
#include "ui/TextEffects.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "ui/RichText.h"

namespace kestova {

using engine::Color;
using engine::ui::Color32;
using engine::ui::TextCharacter;
using engine::ui::TextLine;
using engine::ui::TextMesh;

namespace {

// Corners of character i: top-left, top-right, bottom-right, bottom-left.
engine::ui::UiVertex& Corner(TextMesh& mesh, int i, int corner) {
    // Character 3 owns vertices 12 to 15. Nothing is bounds-checked here, so callers must have
    // passed HasCharacter for i first.
    return mesh.vertices[4 * static_cast<size_t>(i) + static_cast<size_t>(corner)];
}
constexpr int kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3;

// Gives null for an index outside the lines, which makes the callers skip that line. The pointer
// refers into the caller's vector and lasts no longer than its elements.
const TextLine* LineAt(const std::vector<TextLine>& lines, int lineIndex) {
    if (lineIndex < 0 || lineIndex >= static_cast<int>(lines.size())) return nullptr;
    return &lines[static_cast<size_t>(lineIndex)];
}

}  // namespace

void Colour::OnParameterRebuild() { colors_ = ParseColors(parameter(), 2); }

// With two colours the shade is spread by character count, not by width, and restarts on each line
// because the run is per line.
void Colour::ProcessCharactersAtLine(TextMesh& mesh, int, int startCharIdx, int endCharIdx,
                                     const std::vector<TextLine>&, const std::vector<TextCharacter>&) {
    if (colors_.empty()) return;
    const int n = endCharIdx - startCharIdx;
    for (int i = startCharIdx; i <= endCharIdx; ++i) {
        if (!HasCharacter(mesh, i)) continue;
        Color left = colors_[0], right = colors_[0];
        if (colors_.size() >= 2) {
            // Each character covers one equal step, and its right edge uses the fraction of the
            // next one's left edge, so the shade has no seams. In a run of four, the second
            // character (k = 1) goes from 1/4 to 2/4.
            const int k = i - startCharIdx;
            left = engine::Lerp(colors_[0], colors_[1], static_cast<float>(k) / static_cast<float>(n + 1));
            right = engine::Lerp(colors_[0], colors_[1], static_cast<float>(k + 1) / static_cast<float>(n + 1));
        }
        const int b = 4 * i;
        SetUIVertexColor(mesh, b + kTopLeft, left);
        SetUIVertexColor(mesh, b + kBottomLeft, left);
        SetUIVertexColor(mesh, b + kTopRight, right);
        SetUIVertexColor(mesh, b + kBottomRight, right);
    }
}

void Gradient::OnParameterRebuild() { colors_ = ParseColors(parameter(), 4); }

void Gradient::ProcessCharactersAtLine(TextMesh& mesh, int, int startCharIdx, int endCharIdx,
                                       const std::vector<TextLine>&, const std::vector<TextCharacter>&) {
    // A single colour gives nothing to shade, so the characters keep the colours they have.
    if (colors_.size() < 2) return;
    const Color c0 = colors_[0], c1 = colors_[1];
    // A missing third colour repeats the second and a missing fourth repeats the first, so two
    // colours give a plain left-to-right shade within each character.
    const Color c2 = colors_.size() > 2 ? colors_[2] : c1;
    const Color c3 = colors_.size() > 3 ? colors_[3] : c0;
    for (int i = startCharIdx; i <= endCharIdx; ++i) {
        if (!HasCharacter(mesh, i)) continue;
        const int b = 4 * i;
        SetUIVertexColor(mesh, b + kTopLeft, c0);
        SetUIVertexColor(mesh, b + kTopRight, c1);
        SetUIVertexColor(mesh, b + kBottomRight, c2);
        SetUIVertexColor(mesh, b + kBottomLeft, c3);
    }
}

void Line::OnParameterRebuild() { colors_ = ParseColors(parameter(), 2); }

// The size is fixed whatever the label uses, because the band takes only texture coordinates from
// the glyph. A glyph the font does not hold yet is requested and then looked up again.
engine::ui::GlyphInfo Line::GetUnderlineCharacter(engine::ui::Font& font) {
    engine::ui::GlyphInfo g;
    if (!font.GetCharacterInfo(U'_', 64, engine::ui::kFontNormal, g)) {
        font.RequestCharacters(U"_", 64, engine::ui::kFontNormal);
        font.GetCharacterInfo(U'_', 64, engine::ui::kFontNormal, g);
    }
    // Sample the middle of the bar, away from its soft edges.
    const float d = 0.45f * (g.uvBottomRight.y - g.uvBottomLeft.y);
    g.uvTopLeft.y += d;
    g.uvBottomLeft.y += d;
    g.uvTopRight.y -= d;
    g.uvBottomRight.y -= d;
    return g;
}

// Moves xMin on to xMax after adding the quad, so consecutive calls join without a gap or overlap.
void Line::AddUIVertexQuad(TextMesh& mesh, float& xMin, float xMax, float yMin, float yMax, Color32 left,
                           Color32 right, const engine::ui::GlyphInfo& underline) {
    engine::ui::UiVertex quad[4];
    quad[0] = {{xMin, yMin}, left, underline.uvTopLeft};
    quad[1] = {{xMax, yMin}, right, underline.uvTopRight};
    quad[2] = {{xMax, yMax}, right, underline.uvBottomRight};
    quad[3] = {{xMin, yMax}, left, underline.uvBottomLeft};
    mesh.AddQuad(quad);
    xMin = xMax;
}

void Line::Draw(TextMesh& mesh, int startCharIdx, int endCharIdx, float yMin, float yMax,
                const std::vector<TextCharacter>& chars) {
    // Both ends must have vertices, since the band's horizontal extent is read from their corners.
    if (mesh.font == nullptr || !HasCharacter(mesh, startCharIdx) || !HasCharacter(mesh, endCharIdx)) return;
    const engine::ui::GlyphInfo glyph = GetUnderlineCharacter(*mesh.font);
    float xMin = Corner(mesh, startCharIdx, kBottomLeft).position.x;
    // Own colours need just one quad for the whole run, shaded from the first colour to the
    // second, or flat when there is one.
    if (!colors_.empty()) {
        const Color32 left = engine::ui::ToColor32(colors_[0]);
        const Color32 right = engine::ui::ToColor32(colors_.size() > 1 ? colors_[1] : colors_[0]);
        AddUIVertexQuad(mesh, xMin, Corner(mesh, endCharIdx, kBottomRight).position.x, yMin, yMax, left, right,
                        glyph);
        return;
    }
    // Without colours of its own the line follows the characters' colours and bridges the gaps.
    Color32 right;
    const std::u32string& text = displayed();
    auto blankAt = [&](int i) { return i < static_cast<int>(text.size()) && IsWhiteSpace(text[static_cast<size_t>(i)]); };
    for (int i = startCharIdx; i <= endCharIdx; ++i) {
        // Characters without width add nothing to the band; xMin stays put, so the next quad
        // starts where the last one ended.
        if (static_cast<size_t>(i) >= chars.size() || chars[static_cast<size_t>(i)].width <= 0) continue;
        if (blankAt(i)) {
            // Finds the next character that is neither blank nor without width. The gap up to its
            // left edge becomes one quad, and that character is then drawn in the same pass. For
            // "a  b" this gives three quads: a, the gap in a's right colour, and b.
            int j = i + 1;
            while (j <= endCharIdx && (chars[static_cast<size_t>(j)].width <= 0 || blankAt(j))) ++j;
            // Blanks with nothing visible after them get no band.
            if (j > endCharIdx || !HasCharacter(mesh, j)) break;
            AddUIVertexQuad(mesh, xMin, Corner(mesh, j, kBottomLeft).position.x, yMin, yMax, right, right, glyph);
            i = j;
        }
        if (!HasCharacter(mesh, i)) break;
        // Colours are copied by value before the quad is added, as they must not depend on vertex
        // storage that adding may move.
        const Color32 left = Corner(mesh, i, kBottomLeft).color;
        right = Corner(mesh, i, kBottomRight).color;
        AddUIVertexQuad(mesh, xMin, Corner(mesh, i, kBottomRight).position.x, yMin, yMax, left, right, glyph);
    }
}

void Underline::ProcessCharactersAtLine(TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                        const std::vector<TextLine>& lines, const std::vector<TextCharacter>& chars) {
    const TextLine* line = LineAt(lines, lineIndex);
    if (line == nullptr) return;
    // The band is 2 units high and starts 1 above the line's bottom. With topY 40, height 20 and 2
    // pixels per unit it spans 11 to 13.
    const float yMin = (line->topY - line->height) / pixelsPerUnit() + 1;
    Draw(mesh, startCharIdx, endCharIdx, yMin, yMin + 2, chars);
}

void Strike::ProcessCharactersAtLine(TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                     const std::vector<TextLine>& lines, const std::vector<TextCharacter>& chars) {
    const TextLine* line = LineAt(lines, lineIndex);
    if (line == nullptr) return;
    // Starts 60% of the line height below its top and is 4 units high. With topY 40, height 20 and
    // 2 pixels per unit it spans 14 to 18.
    const float yMin = (line->topY - 0.6f * line->height) / pixelsPerUnit();
    Draw(mesh, startCharIdx, endCharIdx, yMin, yMin + 4, chars);
}

void Link::Awake() {
    // An existing pointer handler is shared, so several links can sit on one object. The first one
    // hit marks the event used, and the others then ignore it.
    engine::PointerHandler* handler = gameObject().GetComponent<engine::PointerHandler>();
    if (handler == nullptr) handler = &gameObject().AddComponent<engine::PointerHandler>();
    handler->onPointerClick.Subscribe(*this, [this](const engine::PointerEventData& data) {
        if (data.used || !isActiveAndEnabled()) return;
        RichText* label = richText();
        if (label == nullptr) return;
        engine::Vec2 local;
        if (!engine::ui::ScreenPointToLocalPointInRectangle(label->rectTransform(), data.position, local)) return;
        if (Click(local)) data.Use();
    });
}

// Edges count as inside, and the first matching area wins. It returns straight after Invoke, so a
// listener that causes a refill, which clears areas_, cannot disturb the loop.
bool Link::Click(engine::Vec2 localPoint) {
    RichText* label = richText();
    if (label == nullptr) return false;
    for (const engine::Rect& area : areas_) {
        if (localPoint.x >= area.x && localPoint.x <= area.xMax() && localPoint.y >= area.y &&
            localPoint.y <= area.yMax()) {
            label->onLink().Invoke(parameter());
            return true;
        }
    }
    return false;
}

void Link::ModifyMesh(TextMesh& mesh) {
    // Must come before the base call, which adds the new areas through ProcessCharactersAtLine;
    // otherwise rectangles of the previous layout would stay clickable.
    areas_.clear();
    TextEffect::ModifyMesh(mesh);
}

void Link::ProcessCharactersAtLine(TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                   const std::vector<TextLine>& lines, const std::vector<TextCharacter>&) {
    const TextLine* line = LineAt(lines, lineIndex);
    if (line == nullptr || !HasCharacter(mesh, startCharIdx) || !HasCharacter(mesh, endCharIdx)) return;
    const float ppu = pixelsPerUnit();
    // The width comes from the glyph corners at both ends of the run, the height from the whole
    // line, so the space above low letters is clickable too.
    const float x0 = Corner(mesh, startCharIdx, kBottomLeft).position.x;
    const float x1 = Corner(mesh, endCharIdx, kBottomRight).position.x;
    const float y0 = (line->topY - line->height) / ppu;
    const float y1 = line->topY / ppu;
    areas_.push_back({x0, y0, x1 - x0, y1 - y0});
}

// Splits at the first three commas and ignores what follows. An empty or absent part takes its
// default: "5,,3" gives speed 5, density 1, magnitude 3.
void Wobbly::OnParameterRebuild() {
    std::string_view p = parameter();
    std::string_view parts[3];
    for (int k = 0; k < 3; ++k) {
        size_t comma = p.find(',');
        parts[k] = p.substr(0, comma);
        p = comma == std::string_view::npos ? std::string_view() : p.substr(comma + 1);
        if (comma == std::string_view::npos) {
            for (int rest = k + 1; rest < 3; ++rest) parts[rest] = {};
            break;
        }
    }
    speed_ = ParseFloat(parts[0], 3);
    density_ = ParseFloat(parts[1], 1);
    magnitude_ = ParseFloat(parts[2], 2);
}

void Wobbly::Update() {
    // Offsets are computed only during a mesh fill, so without this the characters would stand
    // still.
    if (RichText* label = richText()) label->SetVerticesDirty();
}

void Wobbly::ProcessCharactersAtLine(TextMesh& mesh, int, int startCharIdx, int endCharIdx,
                                     const std::vector<TextLine>&, const std::vector<TextCharacter>&) {
    const float t = static_cast<float>(world().time().time);
    for (int i = startCharIdx; i <= endCharIdx; ++i) {
        if (!HasCharacter(mesh, i)) continue;
        // The phase uses the index in the whole text, so the wave runs on across lines. Density is
        // the phase step in radians between neighbours: at time 0 with the defaults, character 1
        // rises by 2 * sin(1), about 1.68.
        const float up = magnitude_ * std::sin(t * speed_ + density_ * static_cast<float>(i));
        // All four corners move by the same amount, which keeps the glyph's shape.
        for (int k = 0; k < 4; ++k) Corner(mesh, i, k).position.y += up;
    }
}

}  // namespace kestova
