// The rich-text effects that recolour, shade, underline, strike, link and wobble ranges of a label.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "ui/Emoji.h"
#include "ui/TextEffect.h"

namespace kestova {

// "c": one colour on every corner, or two shaded from the left edge of a line's run to its right edge.
class Colour : public TextEffect {
public:
    const std::vector<engine::Color>& colors() const { return colors_; }

protected:
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;

private:
    std::vector<engine::Color> colors_;
};

// "g": two to four colours on the corners of every character.
class Gradient : public TextEffect {
protected:
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;

private:
    std::vector<engine::Color> colors_;
};

// A band under or through a line's run, drawn with the middle of the font's underscore glyph.
class Line : public TextEffect {
public:
    void Draw(engine::ui::TextMesh& mesh, int startCharIdx, int endCharIdx, float yMin, float yMax,
              const std::vector<engine::ui::TextCharacter>& chars);
    static void AddUIVertexQuad(engine::ui::TextMesh& mesh, float& xMin, float xMax, float yMin, float yMax,
                                engine::ui::Color32 left, engine::ui::Color32 right,
                                const engine::ui::GlyphInfo& underline);
    static engine::ui::GlyphInfo GetUnderlineCharacter(engine::ui::Font& font);

protected:
    void OnParameterRebuild() override;

private:
    std::vector<engine::Color> colors_;
};

// "u": drawn after every other line effect.
class Underline : public Line {
public:
    void SetPriority(int value) override { TextEffect::SetPriority(value + 10000); }

protected:
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;
};

// "s"
class Strike : public Line {
protected:
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;
};

// "a": a clickable range; a click raises the label's onLink with the parameter and does nothing else.
class Link : public TextEffect {
public:
    void ModifyMesh(engine::ui::TextMesh& mesh) override;
    // The clickable areas of the last mesh fill, one per line, in the label's local units.
    const std::vector<engine::Rect>& areas() const { return areas_; }
    // True when the point (label local units) is in an area and the label's onLink was raised.
    bool Click(engine::Vec2 localPoint);

protected:
    void Awake() override;
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;

private:
    std::vector<engine::Rect> areas_;
};

// "w=speed,density,magnitude": characters bob up and down; keeps the label redrawing every frame.
class Wobbly : public TextEffect {
public:
    float speed() const { return speed_; }
    float density() const { return density_; }
    float magnitude() const { return magnitude_; }

protected:
    void Update() override;
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::ui::TextLine>& lines,
                                 const std::vector<engine::ui::TextCharacter>& chars) override;

private:
    float speed_ = 3;
    float density_ = 1;
    float magnitude_ = 2;
};

}  // namespace kestova
