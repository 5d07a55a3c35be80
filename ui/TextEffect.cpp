/*
 * Base for effects that alter the mesh of a character range in a RichText. Set stores the range
 * and parameter and marks the parameter dirty; the next ModifyMesh has the subclass rebuild its
 * values and then hands it the range line by line through ProcessCharactersAtLine. The label's
 * alpha is kept in alpha_ and multiplied into parsed colours, so a change of alpha also forces a
 * rebuild. The static helpers write vertices and ignore indices outside the mesh.
 */
#include "ui/TextEffect.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/HtmlColor.h"
#include "engine/ui/Utf8.h"
#include "ui/RichText.h"

namespace kestova {
namespace {

std::string_view Trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// Accepts the text only if all of it is a number: "12px", or "1.5" read as an int, gives the
// default, as does a value out of range.
template <class N>
N ParseNumber(std::string_view v, N defaultValue) {
    v = Trimmed(v);
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return defaultValue;
    N out{};
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || ptr != v.data() + v.size()) return defaultValue;
    if constexpr (std::is_floating_point_v<N>) {
        // std::from_chars also reads "inf" and "nan", which would spoil vertex positions.
        if (!std::isfinite(out)) return defaultValue;
    }
    return out;
}

}  // namespace

RichText* TextEffect::richText() {
    // The flag records the search, not its success: if no RichText was found the first time, null
    // is kept and the object is not searched again.
    if (!richTextLooked_) {
        richTextLooked_ = true;
        richText_ = gameObject().GetComponent<RichText>();
    }
    return richText_;
}

float TextEffect::labelAlpha() {
    RichText* label = richText();
    return label != nullptr ? label->color().a : 1.f;
}

float TextEffect::pixelsPerUnit() {
    RichText* label = richText();
    float ppu = label != nullptr ? label->pixelsPerUnit() : 1.f;
    // The result is above zero in every case, so it can be used as a divisor.
    return ppu > 0 ? ppu : 1.f;
}

void TextEffect::Set(int beginIndex, int endIndex, std::string parameter, int priority) {
    if (RichText* label = richText()) {
        alpha_ = label->color().a;
        label->SetVerticesDirty();
    }
    beginIndex_ = beginIndex;
    endIndex_ = endIndex;
    parameter_ = std::move(parameter);
    SetPriority(priority);
    // Parsing waits until ModifyMesh, so several calls before the next mesh pass cost one rebuild.
    parameterDirty_ = true;
}

void TextEffect::ModifyMesh(engine::ui::TextMesh& mesh) {
    if (!isActiveAndEnabled()) return;
    const int count = mesh.characterCount();
    // The last entry of the mesh is not treated as a drawable character, so count - 2 is the
    // highest index an effect can reach.
    if (count < 2 || beginIndex_ >= count - 1) return;
    const float alpha = labelAlpha();
    // This must come before the lines are processed, since the subclass draws with the values it
    // rebuilds here.
    if (parameterDirty_ || alpha_ != alpha) {
        parameterDirty_ = false;
        alpha_ = alpha;
        OnParameterRebuild();
    }
    RichText* label = richText();
    displayed_ = engine::ui::DecodeUtf8(label != nullptr ? label->displayedText() : std::string());
    // Lines and characters are copied because the subclass may change the mesh; later calls still
    // see the layout as it was.
    const std::vector<engine::ui::TextLine> lines = mesh.lines;
    const std::vector<engine::ui::TextCharacter> chars = mesh.characters;
    auto blank = [&](int i) {
        return chars[static_cast<size_t>(i)].width <= 0 ||
               (i < static_cast<int>(displayed_.size()) && IsWhiteSpace(displayed_[static_cast<size_t>(i)]));
    };
    for (int l = static_cast<int>(lines.size()) - 1; l >= 0; --l) {
        const int start = lines[static_cast<size_t>(l)].startCharIdx;
        const int end = l + 1 < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(l) + 1].startCharIdx - 1
                                                              : count - 2;
        if (start > endIndex_) continue;
        if (end < beginIndex_) break;
        // The part is cut to the line and then trimmed of blanks at both ends; blanks in the
        // middle stay, and a part of nothing but blanks is dropped.
        int s = std::max({start, beginIndex_, 0});
        int e = std::min({end, endIndex_, count - 2});
        while (s <= e && blank(s)) ++s;
        while (e >= s && blank(e)) --e;
        if (s <= e) ProcessCharactersAtLine(mesh, l, s, e, lines, chars);
    }
}

// Stops at the first empty or unreadable entry, so "red,,blue" yields red alone and callers must
// expect fewer than maxCount colours. A label with alpha 0 yields none. With alpha_ at 0.5, an
// opaque colour comes out at 0.5.
std::vector<engine::Color> TextEffect::ParseColors(std::string_view param, int maxCount) const {
    std::vector<engine::Color> colours;
    if (alpha_ <= 0) return colours;
    size_t from = 0;
    while (static_cast<int>(colours.size()) < maxCount) {
        size_t comma = param.find(',', from);
        std::string_view part = param.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (part.empty()) break;
        std::optional<engine::Color> colour = engine::ui::ParseHtmlColor(part);
        if (!colour) break;
        colour->a *= alpha_;
        colours.push_back(*colour);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return colours;
}

int TextEffect::ParseInt(std::string_view v, int defaultValue) { return ParseNumber<int>(v, defaultValue); }

float TextEffect::ParseFloat(std::string_view v, float defaultValue) { return ParseNumber<float>(v, defaultValue); }

void TextEffect::SetUIVertexColor(engine::ui::TextMesh& mesh, int index, engine::Color colour) {
    if (index < 0 || index >= static_cast<int>(mesh.vertices.size())) return;
    mesh.vertices[static_cast<size_t>(index)].color = engine::ui::ToColor32(colour);
}

void TextEffect::SetUIVertexColorAlpha(engine::ui::TextMesh& mesh, int index, uint8_t alpha) {
    if (index < 0 || index >= static_cast<int>(mesh.vertices.size())) return;
    mesh.vertices[static_cast<size_t>(index)].color.a = alpha;
}

void TextEffect::SetUIVertexPosition(engine::ui::TextMesh& mesh, int index, engine::Vec2 position) {
    if (index < 0 || index >= static_cast<int>(mesh.vertices.size())) return;
    mesh.vertices[static_cast<size_t>(index)].position = position;
}

bool TextEffect::IsWhiteSpace(char32_t c) {
    // Besides the ASCII blanks this covers the no-break space and the full-width ideographic
    // space.
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0' || c == U'\u3000';
}

bool TextEffect::HasCharacter(const engine::ui::TextMesh& mesh, int i) {
    // Each character owns four vertices in a row: character 2 uses 8 to 11, so the mesh needs at
    // least 12. The last entry is excluded, as in ModifyMesh.
    return i >= 0 && i + 1 < mesh.characterCount() && 4 * static_cast<size_t>(i) + 3 < mesh.vertices.size();
}

}  // namespace kestova
