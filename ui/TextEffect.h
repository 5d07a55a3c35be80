// Base of the rich-text effects: a range of displayed characters that changes the label's mesh line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace kestova {

class RichText;

class TextEffect : public engine::Component {
public:
    int beginIndex() const { return beginIndex_; }
    int endIndex() const { return endIndex_; }
    const std::string& parameter() const { return parameter_; }
    int priority() const { return priority_; }
    virtual void SetPriority(int value) { priority_ = value; }
    int CompareTo(const TextEffect& other) const { return priority() < other.priority() ? -1 : priority() > other.priority() ? 1 : 0; }

    // Range (inclusive), parameter and priority; the parameter is read again at the next mesh fill.
    void Set(int beginIndex, int endIndex, std::string parameter, int priority);

    // Walks the lines of the laid-out text from the last to the first and hands each line's share of the
    // range, trimmed of empty and blank characters, to ProcessCharactersAtLine.
    virtual void ModifyMesh(engine::ui::TextMesh& mesh);

    // Comma-separated colour texts, each alpha times the label's; ends at the first unreadable part.
    std::vector<engine::Color> ParseColors(std::string_view param, int maxCount) const;
    // The default for an empty or unreadable text.
    static int ParseInt(std::string_view v, int defaultValue);
    static float ParseFloat(std::string_view v, float defaultValue);

    // Vertex writes; an index the mesh does not have is left alone.
    static void SetUIVertexColor(engine::ui::TextMesh& mesh, int index, engine::Color colour);
    static void SetUIVertexColorAlpha(engine::ui::TextMesh& mesh, int index, uint8_t alpha);
    static void SetUIVertexPosition(engine::ui::TextMesh& mesh, int index, engine::Vec2 position);
    // Blank characters an effect's run is trimmed of.
    static bool IsWhiteSpace(char32_t c);
    // Whether character i has its four vertices in the mesh.
    static bool HasCharacter(const engine::ui::TextMesh& mesh, int i);

protected:
    virtual void OnParameterRebuild() {}
    virtual void ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int lineIndex, int startCharIdx,
                                         int endCharIdx, const std::vector<engine::ui::TextLine>& lines,
                                         const std::vector<engine::ui::TextCharacter>& chars) {
        (void)mesh, (void)lineIndex, (void)startCharIdx, (void)endCharIdx, (void)lines, (void)chars;
    }

    RichText* richText();
    float labelAlpha();
    float pixelsPerUnit();
    // The displayed text as code points, during ModifyMesh.
    const std::u32string& displayed() const { return displayed_; }

private:
    int beginIndex_ = 0;
    int endIndex_ = 0;
    std::string parameter_;
    int priority_ = 0;
    float alpha_ = 1;
    bool parameterDirty_ = false;
    RichText* richText_ = nullptr;
    bool richTextLooked_ = false;
    std::u32string displayed_;
};

}  // namespace kestova
