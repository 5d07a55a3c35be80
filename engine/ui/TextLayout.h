// Lays out a label's text through SDL_ttf into a mesh of one quad per character, with line and character
// records.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct TextSettings {
    Font* font = nullptr;  // null lays out zero-size quads
    int fontSize = 14;
    int fontStyle = kFontNormal;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;
    float pixelsPerUnit = 1;
    Rect rect;  // where the text goes, in the label's local units
    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// A line: its first character, its height and its top, in pixels (units times pixels per unit).
struct TextLine {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

// A character: the pen position where it starts and its advance, in pixels.
struct TextCharacter {
    float x = 0;
    float width = 0;
};

// Character i owns vertices 4i..4i+3: top-left, top-right, bottom-right, bottom-left, positions in units.
// White space, line breaks and tags get zero-size quads. Quads added after layout follow the characters'.
struct TextMesh {
    std::vector<UiVertex> vertices;
    std::vector<int> quadMaterials;  // material of each quad
    std::vector<TextLine> lines;
    // One record per displayed character and one more for the caret after the last.
    std::vector<TextCharacter> characters;
    int fontSizeUsed = 0;
    Font* font = nullptr;

    int characterCount() const { return static_cast<int>(characters.size()); }
    int quadCount() const { return static_cast<int>(quadMaterials.size()); }
    void AddQuad(const UiVertex (&quad)[4], int material = 0);
};

// Points a quad (four vertices, top-left first) at the font atlas's empty corner texel, so it draws nothing.
void HideQuadOnEmptyTexel(UiVertex* quad, const Font* font);

TextMesh LayoutText(std::string_view text, const TextSettings& settings);

// Size in units the text wants: width unwrapped, height wrapped at the settings' rect width when wrapping.
Vec2 PreferredTextSize(std::string_view text, const TextSettings& settings);

}  // namespace engine::ui
