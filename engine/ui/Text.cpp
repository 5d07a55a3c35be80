/*
 * Turns a label's string and style fields into drawable quads. The setters only store and mark the
 * vertices dirty; textMesh does the layout when asked, reusing the previous result while its
 * inputs are equal. OnPopulateMesh copies that result into the drawn mesh, and LayoutSizesOn
 * measures the same text and settings for the layout system.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Text::SetText(std::string text) { SetDisplayedText(std::move(text)); }

void Text::SetDisplayedText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    SetVerticesDirty();
}

Font* Text::activeFont() const {
    // A font set on the label wins over the default of the interface system.
    if (font_) return font_.get();
    UiSystem* ui = UiSystem::Find(world());
    return ui != nullptr ? ui->defaultFont() : nullptr;
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    Canvas* root = c != nullptr ? c->rootCanvas() : nullptr;
    return root != nullptr ? root->scaleFactor() : 1.f;
}

// This snapshot is also the cache key of textMesh, so an input of the layout that is not copied
// here would change without causing a new layout.
TextSettings Text::Settings() const {
    TextSettings s;
    s.font = activeFont();
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.color = color();
    s.alignment = alignment;
    s.wrap = wrap;
    s.richText = richText;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.lineSpacing = lineSpacing;
    s.pixelsPerUnit = pixelsPerUnit();
    s.rect = rectTransform().rect();
    return s;
}

const TextMesh& Text::textMesh() {
    // Must come first, since a derived label may replace text_ here.
    BeforeLayout();
    TextSettings settings = Settings();
    int generation = settings.font != nullptr ? settings.font->atlasGeneration() : 0;
    // The style fields are public and mark nothing dirty when written, so the settings are
    // compared as well.
    if (verticesDirty_ || cachedGeneration_ != generation || cachedText_ != text_ ||
        !(cachedSettings_ == settings)) {
        cached_ = LayoutText(text_, settings);
        cachedText_ = text_;
        cachedSettings_ = settings;
        // Laying out may add glyphs and so start the atlas again; read the generation afterwards.
        cachedGeneration_ = settings.font != nullptr ? settings.font->atlasGeneration() : 0;
    }
    // ModifyTextMesh works on a copy; on cached_ itself its changes would pile up with each call.
    layout_ = cached_;
    ModifyTextMesh(layout_);
    return layout_;
}

void Text::OnPopulateMesh(UiMesh& mesh) {
    const TextMesh& laid = textMesh();
    mesh.vertices = laid.vertices;
    mesh.indices.clear();
    mesh.indices.reserve(laid.vertices.size() / 4 * 6);
    for (int q = 0; q < static_cast<int>(laid.vertices.size() / 4); ++q) {
        int b = 4 * q;
        // Two triangles share the diagonal from the first to the third corner: quad 1 gives 4, 5,
        // 6 and 4, 6, 7.
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

LayoutSizes Text::LayoutSizesOn(Axis axis) {
    BeforeLayout();
    Vec2 preferred = PreferredTextSize(text_, Settings());
    return {0, axis == Axis::Horizontal ? preferred.x : preferred.y, 0};
}

bool Text::RegisterTemplateFields() {
    auto b = ComponentRegistry::Default().Register<Text>("Text");
    GraphicFields(b);
    b.Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("richText", &Text::richText)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing);
    return true;
}

}  // namespace engine::ui
