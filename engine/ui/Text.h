// A text label: lays out its text with a font into one quad per character and draws it.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text : public Graphic, public ILayoutElement {
public:
    // What callers set; a rich-text label answers with its content, tags included.
    virtual const std::string& text() const { return text_; }
    virtual void SetText(std::string text);
    // What the layout draws: the text itself, or a rich-text label's parsed text.
    const std::string& displayedText() const { return text_; }

    // Null uses the interface system's default font.
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);

    int fontSize = 14;
    int fontStyle = kFontNormal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;

    // Pixels per unit of the layout: the canvas's scale factor, so glyphs are rendered at screen size.
    float pixelsPerUnit() const;

    // The laid-out text after ModifyTextMesh: character i owns vertices 4i..4i+3; lines and characters.
    const TextMesh& textMesh();
    // The font that lays out this label, or null when none could be loaded.
    Font* activeFont() const;

    LayoutSizes LayoutSizesOn(Axis axis) override;
    Font* fontTexture() const override { return activeFont(); }

    static bool RegisterTemplateFields();

protected:
    // Sets what the layout draws, bypassing any parsing of derived labels.
    void SetDisplayedText(std::string text);
    // Runs before every layout, so a derived label can bring its displayed text up to date.
    virtual void BeforeLayout() {}
    // Hook for labels that change their text mesh after layout (rich text); extra quads may be added.
    virtual void ModifyTextMesh(TextMesh& mesh) { (void)mesh; }
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    TextSettings Settings() const;
    std::string text_;
    std::shared_ptr<Font> font_;
    TextMesh layout_;
    // The last layout before ModifyTextMesh, reused while nothing it depends on changed.
    TextMesh cached_;
    std::string cachedText_;
    TextSettings cachedSettings_;
    int cachedGeneration_ = -1;
};

inline const bool kestovaRegisteredText = Text::RegisterTemplateFields();

}  // namespace engine::ui
