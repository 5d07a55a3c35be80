/*
 * Lays out short strings with LayoutText and checks the quads, character records and lines that
 * come back. The fixture loads the default font and resets the settings for each of its tests,
 * which then change a setting or two before laying out. Vertices 4i to 4i + 3 belong to character
 * i, and markup letters count as characters, so the indexes below include the tags. The colour
 * parser is tested at the end without a font.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/HtmlColor.h"

namespace engine::ui {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::LoadDefault();
        // A fatal failure in SetUp keeps the test body from running with a null font.
        ASSERT_NE(font, nullptr);
        // The settings hold a bare pointer, so the font has to outlive every layout made with
        // them.
        settings.font = font.get();
        settings.fontSize = 20;
        settings.rect = {0, 0, 1000, 200};
    }

    // Top right minus top left: character 2 reads vertices 9 and 8. An invisible character still
    // has its four vertices, but the quad has no area.
    static float QuadWidth(const TextMesh& m, int i) {
        return m.vertices[4 * i + 1].position.x - m.vertices[4 * i].position.x;
    }
    // Top left minus bottom left, positive because y grows upwards.
    static float QuadHeight(const TextMesh& m, int i) {
        return m.vertices[4 * i].position.y - m.vertices[4 * i + 3].position.y;
    }

    std::unique_ptr<Font> font;
    TextSettings settings;
    ScopedLogCapture log;
};

TEST_F(TextLayoutTest, OneQuadPerCharacterIncludingSpacesAndKeptMarkup) {
    struct Case {
        std::string text;
        int characters;
        std::vector<bool> drawn;  // which characters have a visible quad
    };
    // Lengths count code points, not bytes: the last case is five bytes in UTF-8 but two
    // characters. The colour case is 1 + 15 + 1 + 8 = 25 characters, and its empty list leaves
    // visibility unchecked.
    const std::vector<Case> cases = {
        {"ab c", 4, {true, true, false, true}},
        {"<b>a</b>", 8, {false, false, false, true, false, false, false, false}},
        {"x<color=#ff0000>y</color>", 25, {}},
        {"a\nb", 3, {true, false, true}},
        {"<u>a</u>", 8, {true, true, true, true, true, true, true, true}},  // not ours: plain characters
        {"é€", 2, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextMesh m = LayoutText(c.text, settings);
        // Fatal, because the loop below indexes the vertices by character.
        ASSERT_EQ(m.vertices.size(), 4u * c.characters);
        // The extra record marks the end of the text. Its x is where the pen stopped, which other
        // tests use to measure a width.
        EXPECT_EQ(m.characterCount(), c.characters + 1);
        EXPECT_EQ(m.quadCount(), c.characters);
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            bool visible = QuadWidth(m, static_cast<int>(i)) > 0 && QuadHeight(m, static_cast<int>(i)) > 0;
            EXPECT_EQ(visible, c.drawn[i]) << "character " << i;
        }
    }
}

TEST_F(TextLayoutTest, CornersAreTopLeftTopRightBottomRightBottomLeft) {
    TextMesh m = LayoutText("W", settings);
    const auto& v = m.vertices;
    EXPECT_EQ(v[0].position.y, v[1].position.y);
    EXPECT_EQ(v[2].position.y, v[3].position.y);
    EXPECT_GT(v[0].position.y, v[3].position.y);
    EXPECT_EQ(v[0].position.x, v[3].position.x);
    EXPECT_EQ(v[1].position.x, v[2].position.x);
    EXPECT_GT(v[1].position.x, v[0].position.x);
    // A smaller v is higher in the atlas, the reverse of the positions.
    EXPECT_LT(v[0].uv.y, v[3].uv.y);  // atlas rows grow downwards
}

TEST_F(TextLayoutTest, CharacterRecordsFollowThePen) {
    TextMesh m = LayoutText("a b<b></b>c", settings);
    // Eleven characters and the end record: the letters and space are 0 to 2, the two tags 3 to 9,
    // and c is 10.
    ASSERT_EQ(m.characterCount(), 12);
    for (int i = 0; i + 1 < m.characterCount(); ++i) {
        // Each record starts where the one before it ended. This holds only because the text stays
        // on one line.
        EXPECT_FLOAT_EQ(m.characters[i + 1].x, m.characters[i].x + m.characters[i].width) << i;
    }
    EXPECT_GT(m.characters[1].width, 0);                                    // the space advances
    for (int i = 3; i < 10; ++i) EXPECT_EQ(m.characters[i].width, 0) << i;  // tags do not
    EXPECT_EQ(m.characters.back().width, 0);
}

TEST_F(TextLayoutTest, LineBreaksByNewlineAndByWrapping) {
    TextMesh forced = LayoutText("ab\ncd\n\nef", settings);
    ASSERT_EQ(forced.lines.size(), 4u);
    // A newline belongs to the line it ends, so the second line starts at 3. The empty third line
    // holds just the newline at 6, and "ef" starts at 7.
    EXPECT_EQ(forced.lines[0].startCharIdx, 0);
    EXPECT_EQ(forced.lines[1].startCharIdx, 3);
    EXPECT_EQ(forced.lines[2].startCharIdx, 6);
    EXPECT_EQ(forced.lines[3].startCharIdx, 7);
    for (size_t l = 1; l < forced.lines.size(); ++l) {
        EXPECT_FLOAT_EQ(forced.lines[l].topY, forced.lines[l - 1].topY - forced.lines[l - 1].height);
    }
    EXPECT_FLOAT_EQ(forced.lines[0].topY, 200);

    // Words move to the next line whole; the space stays at the end of the line it ends.
    float wordWidth = LayoutText("hello", settings).characters[5].x;
    // One and a half words leave room for one word but not two, which gives three lines starting
    // at 0, 6 and 12.
    settings.rect.width = wordWidth * 1.5f;
    TextMesh wrapped = LayoutText("hello hello hello", settings);
    ASSERT_EQ(wrapped.lines.size(), 3u);
    EXPECT_EQ(wrapped.lines[1].startCharIdx, 6);
    EXPECT_EQ(wrapped.lines[2].startCharIdx, 12);
    // The wrapped word starts flush left, so the space before it was not carried over.
    EXPECT_FLOAT_EQ(wrapped.characters[6].x, 0);

    // A word longer than the line breaks between characters.
    settings.rect.width = wordWidth / 2;
    TextMesh broken = LayoutText("hello", settings);
    // The exact number of lines depends on the glyph widths, so only the break itself is checked.
    EXPECT_GE(broken.lines.size(), 2u);

    // The rect is still half a word wide, so a single line shows that wrapping is really off.
    settings.wrap = false;
    EXPECT_EQ(LayoutText("hello hello hello", settings).lines.size(), 1u);
}

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenLines) {
    settings.lineSpacing = 2;
    TextMesh m = LayoutText("a\nb", settings);
    ASSERT_EQ(m.lines.size(), 2u);
    // Only the step between lines doubles. The height recorded for a line stays unscaled.
    EXPECT_FLOAT_EQ(m.lines[1].topY, m.lines[0].topY - 2 * m.lines[0].height);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRect) {
    // The rect runs from 10 to 310 across and from 20 to 120 upwards, with its centre at (160,
    // 70). The expected values below come from these edges.
    settings.rect = {10, 20, 300, 100};
    settings.alignment = TextAnchor::UpperLeft;
    TextMesh left = LayoutText("abc", settings);
    EXPECT_FLOAT_EQ(left.characters[0].x, 10);
    EXPECT_FLOAT_EQ(left.lines[0].topY, 120);

    settings.alignment = TextAnchor::MiddleCenter;
    TextMesh mid = LayoutText("abc", settings);
    // The end record of the left-aligned text gives the width, and the other alignments are
    // measured against it.
    float width = left.characters[3].x - 10;
    EXPECT_NEAR(mid.characters[0].x, 160 - width / 2, 0.01);
    EXPECT_NEAR(mid.lines[0].topY, 70 + mid.lines[0].height / 2, 0.01);

    settings.alignment = TextAnchor::LowerRight;
    TextMesh right = LayoutText("abc", settings);
    EXPECT_NEAR(right.characters[3].x, 310, 0.01);
    EXPECT_NEAR(right.lines[0].topY - right.lines[0].height, 20, 0.01);
}

TEST_F(TextLayoutTest, TagsStyleTheCharactersTheyEnclose) {
    TextMesh plain = LayoutText("a", settings);
    float plainHeight = QuadHeight(plain, 0);

    TextMesh colored = LayoutText("a<color=#00ff00>b</color>c", settings);
    EXPECT_EQ(colored.vertices[0].color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(colored.vertices[4 * 17].color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(colored.vertices[4 * 25].color, (Color32{255, 255, 255, 255}));

    TextMesh sized = LayoutText("<size=40>a</size>", settings);
    // The opening tag takes characters 0 to 8, so the letter is 9. Size 40 doubles the default 20,
    // and 1.7 leaves room for glyph rounding.
    EXPECT_GT(QuadHeight(sized, 9), plainHeight * 1.7f);
    EXPECT_GT(sized.lines[0].height, plain.lines[0].height * 1.7f);

    TextMesh bold = LayoutText("<b>m</b>m", settings);
    // The tagged letter is character 3 and the plain one 8, since the closing tag fills 4 to 7.
    // The italic check uses the same places.
    EXPECT_GT(bold.characters[3].width, bold.characters[8].width);

    TextMesh italic = LayoutText("<i>l</i>l", settings);
    EXPECT_GT(QuadWidth(italic, 3), QuadWidth(italic, 8));

    TextMesh material = LayoutText("a<material=2>b</material>", settings);
    EXPECT_EQ(material.quadMaterials[0], 0);
    // The material tag is 12 characters long, so b is character 13.
    EXPECT_EQ(material.quadMaterials[13], 2);
}

TEST_F(TextLayoutTest, QuadTagPlacesOnePlaceholderOnItsFirstCharacter) {
    const std::string tag = "<quad material=1 size=30 width=2 height=1 x=0.5 y=0 />";
    const int tagLength = static_cast<int>(tag.size());
    TextMesh m = LayoutText("a" + tag + "b", settings);
    ASSERT_EQ(m.characterCount(), 1 + tagLength + 1 + 1);
    // Width and height multiply the size: 30 x 2 = 60 across and 30 x 1 = 30 high. The x and y
    // attributes become the texture position of the first corner.
    EXPECT_FLOAT_EQ(QuadWidth(m, 1), 60);
    EXPECT_FLOAT_EQ(QuadHeight(m, 1), 30);
    EXPECT_FLOAT_EQ(m.characters[1].width, 60);
    EXPECT_EQ(m.vertices[4].uv, (Vec2{0.5f, 0}));
    // The rest of the tag takes no room, so b starts 60 after the placeholder.
    for (int i = 2; i <= tagLength; ++i) EXPECT_EQ(QuadWidth(m, i), 0) << i;
    EXPECT_FLOAT_EQ(m.characters[tagLength + 1].x, m.characters[1].x + 60);

    EXPECT_EQ(m.quadMaterials[1], 1);

    TextMesh bare = LayoutText("<quad />", settings);
    // Left-out attributes fall back to the font size of 20 and a factor of one.
    EXPECT_FLOAT_EQ(QuadWidth(bare, 0), 20);       // one font size square
    // No material: the placeholder covers only the atlas's empty corner texel, so it draws nothing.
    EXPECT_EQ(bare.vertices[0].uv, (Vec2{0, 0}));
    EXPECT_GT(bare.vertices[2].uv.x, 0);
    EXPECT_LE(bare.vertices[2].uv.x, 1.f / bare.font->atlasImage().width());
    EXPECT_LE(bare.vertices[2].uv.y, 1.f / bare.font->atlasImage().height());
    EXPECT_EQ(bare.font->atlasImage().GetPixel(0, 0).a, 0);
}

TEST_F(TextLayoutTest, BadMarkupStaysAsTextWithAWarning) {
    // In order: a closing tag never opened, one that does not match, an unknown colour, a negative
    // size and a size that is not a number.
    const std::vector<std::string> bad = {"a</b>", "<b>a</i>", "<color=nope>a", "<size=-3>a",
                                          "<quad size=x>"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // Cleared for each string, so the count of one warning is per string.
        log.Clear();
        TextMesh m = LayoutText(text, settings);
        EXPECT_EQ(log.Count(LogType::Warning), 1);
        // The tag's "<" is laid out as a visible character.
        size_t lt = text.find('<', text == "<b>a</i>" ? 1 : 0);
        // In "<b>a</i>" the opening tag is good and the closing one bad, so the search starts past
        // the first character and finds index 4.
        EXPECT_GT(m.characters[lt].width, 0);
    }
    settings.richText = false;
    TextMesh raw = LayoutText("<b>a</b>", settings);
    EXPECT_GT(raw.characters[0].width, 0);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    settings.bestFit = true;
    settings.minSize = 8;
    settings.maxSize = 60;
    settings.rect = {0, 0, 400, 30};
    TextMesh m = LayoutText("fits in one line", settings);
    EXPECT_LT(m.fontSizeUsed, 60);
    EXPECT_GE(m.fontSizeUsed, 8);
    float height = m.lines.back().topY - m.lines.back().height;
    // The bottom of the last line may not fall below the rect's lower edge at 0, apart from
    // rounding.
    EXPECT_GE(height, -0.01);

    TextSettings bigger = settings;
    bigger.bestFit = false;
    // One size larger with fitting switched off must no longer fit, either by wrapping to a second
    // line or by passing the bottom edge. Together with the checks above this proves the chosen
    // size is the largest.
    bigger.fontSize = m.fontSizeUsed + 1;
    TextMesh over = LayoutText("fits in one line", bigger);
    bool overflows = over.lines.size() > 1 || over.lines[0].topY - over.lines[0].height < -0.01f;
    EXPECT_TRUE(overflows);
}

TEST_F(TextLayoutTest, PixelsPerUnitScalesRecordsButNotUnits) {
    TextMesh one = LayoutText("ab", settings);
    settings.pixelsPerUnit = 2;
    TextMesh two = LayoutText("ab", settings);
    // Character records are in pixels and double with the scale, while vertex positions stay in
    // units. The tolerances absorb the rounding of glyph sizes.
    EXPECT_NEAR(two.characters[2].x, 2 * one.characters[2].x, 2.0);
    EXPECT_NEAR(two.vertices[4].position.x, one.vertices[4].position.x, 1.0);
}

TEST_F(TextLayoutTest, GlyphLookupAndExtraQuads) {
    GlyphInfo g;
    // A lookup does not create the glyph. It fails until RequestCharacters has put that character
    // into the atlas at this size and style.
    EXPECT_FALSE(font->GetCharacterInfo(U'_', 64, kFontNormal, g));
    font->RequestCharacters(U"_", 64, kFontNormal);
    ASSERT_TRUE(font->GetCharacterInfo(U'_', 64, kFontNormal, g));
    EXPECT_GT(g.uvBottomRight.x, g.uvBottomLeft.x);
    EXPECT_GT(g.uvBottomLeft.y, g.uvTopLeft.y);

    TextMesh m = LayoutText("ab", settings);
    UiVertex quad[4];
    m.AddQuad(quad, 3);
    // Two characters and the extra quad make 12 vertices, but the records stay at three, two
    // characters and the end, so quads may outnumber characters.
    EXPECT_EQ(m.vertices.size(), 12u);
    EXPECT_EQ(m.quadMaterials.back(), 3);
    EXPECT_EQ(m.characterCount(), 3);
}

TEST_F(TextLayoutTest, MissingFontLaysOutEmptyQuads) {
    log.Clear();
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "/nonexistent/font.ttf"));
    settings.font = nullptr;
    TextMesh m = LayoutText("abc", settings);
    // Even without a font each character keeps its four vertices, so code that indexes by
    // character still works.
    EXPECT_EQ(m.vertices.size(), 12u);
    EXPECT_EQ(m.lines.size(), 1u);
}

TEST(HtmlColorTest, ReadsHexAndNames) {
    EXPECT_EQ(ParseHtmlColor("#ff0000"), (Color{1, 0, 0, 1}));
    // The last two digits are alpha: hexadecimal 80 is 128, out of 255.
    EXPECT_EQ(ParseHtmlColor("#00ff0080")->a, 128 / 255.f);
    // In the short form each digit is doubled, so f00 means ff0000.
    EXPECT_EQ(ParseHtmlColor("#f00"), (Color{1, 0, 0, 1}));
    // Names ignore case, and green is the half-bright HTML green rather than full 00ff00.
    EXPECT_EQ(ParseHtmlColor("GREEN"), (Color{0, 128 / 255.f, 0, 1}));
    // Five digits are neither the short nor a long form, a name must match whole, and hex digits
    // need the leading hash.
    for (const char* bad : {"", "#", "#12345", "#gg0000", "greenish", "ff0000"}) {
        EXPECT_FALSE(ParseHtmlColor(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace engine::ui
