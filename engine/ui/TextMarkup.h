// The inline tags the text layout renders: b, i, color, size, material and quad.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine::ui {

// How one character of the displayed text is drawn. Tag characters stay in the text as markup.
struct CharStyle {
    int size = 14;
    int fontStyle = 0;
    Color color = Color::White();
    int material = 0;
    bool markup = false;  // part of a tag: laid out with zero size
    bool quad = false;    // the first character of a quad tag: owns the placeholder quad
    float quadWidth = 0;  // pixels, for the quad character
    Rect quadUv{0, 0, 1, 1};
};

// Largest size, in units, that a size tag or a quad may ask for; larger values are cut to it, so text from
// outside cannot blow a label up to a huge glyph atlas.
inline constexpr int kMaxMarkupSize = 300;

// Stands for a "<" that must show as typed: drawn as "<", never read as the start of a tag.
inline constexpr char32_t kLiteralLessThan = U'\uE03C';
// Text from outside (names, chat, notices) to be shown exactly as typed inside markup or rich text: every
// "<" becomes kLiteralLessThan, so it opens and closes no tag.
std::string LiteralText(std::string_view text);

// Styles per code point. With richText off every character is plain. A malformed tag or a closing tag that
// does not close the innermost open one is logged and kept as plain characters.
std::vector<CharStyle> ParseMarkup(std::u32string_view text, const CharStyle& base, bool richText);

}  // namespace engine::ui
