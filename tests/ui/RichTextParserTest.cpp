/*
 * Feeds tagged strings to a RichText label and checks the text it displays, its richText flag and
 * the effect components it puts on its object. The main test walks the Cases table with a new
 * scene per row, and Applied fetches the label's used effects in priority order for comparison
 * with the table. The other tests cover icons on plain labels, priority numbers, the routes by
 * which text is set, reuse of effects between texts, escaped text and number parsing.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Template.h"
#include "engine/ui/TextMarkup.h"
#include "framework/UIExtensions.h"
#include "tests/ui/RichTextTestSupport.h"
#include "ui/TextEffects.h"

namespace kestova {
namespace {

using testing::RichTextScene;

// One effect a case must produce. begin and end are inclusive code-point positions in the
// displayed text, not in the input, so a colour around "ab" runs from 0 to 1. param is empty when
// the tag has none.
struct Expected {
    const std::type_info* type;
    int begin;
    int end;
    std::string param;
};

// markup is the expected richText flag. It is false when a known tag is left open, closed by the
// wrong letter or closed without being opened; shown then equals the input and no effect is made.
// Unknown tags leave it true.
struct ParseCase {
    const char* name;
    std::string input;
    std::string shown;
    bool markup;
    std::vector<Expected> effects;  // in the order they are applied (priority)
};

// An image becomes the 8-character quad tag, so alone it spans 0 to 7, and after the 4 characters
// of "{0} " it spans 4 to 11. Engine tags stay in the text and are counted: the link covers 11 + 2
// + 8 = 21 characters, hence 0 to 20. In the last row the underline comes last although it closes
// first.
std::vector<ParseCase> Cases() {
    const auto* colour = &typeid(Colour);
    return {
        {"colour range", "<c=#ff0000>ab</c>", "ab", true, {{colour, 0, 1, "#ff0000"}}},
        {"engine bold passes on", "<b>ab</b>", "<b>ab</b>", true, {}},
        {"image without parameter", "<img>", "<quad />", true, {{&typeid(Emoji), 0, 7, ""}}},
        {"image inside text", "{0} <img=coin> {1}", "{0} <quad /> {1}", true, {{&typeid(Emoji), 4, 11, "coin"}}},
        {"colour closed by italic", "<c=#ff0000>ab</i>", "<c=#ff0000>ab</i>", false, {}},
        {"underline never closed", "<u>ab", "<u>ab", false, {}},
        {"engine tag left open", "<b>ab", "<b>ab", false, {}},
        {"closing tag with nothing open", "ab</c>", "ab</c>", false, {}},
        {"colour= is no tag", "<colour=#f00>ab", "<colour=#f00>ab", true, {}},
        {"empty colour range", "<c=#ff0000></c>ab", "ab", true, {}},
        {"closing tag of an unknown letter", "a</x>b", "a</x>b", true, {}},
        {"unknown name", "<zz>ab", "<zz>ab", true, {}},
        {"strict parameter without >", "<c=#ff0000 ab", "<c=#ff0000 ab", true, {}},
        {"less-than at the end", "ab<", "ab<", true, {}},
        {"nested colours: the inner first",
         "<c=#ff0000>a<c=#00ff00>b</c></c>",
         "ab",
         true,
         {{colour, 1, 1, "#00ff00"}, {colour, 0, 1, "#ff0000"}}},
        {"indices count code points", "é<c=#ff0000>ab</c>", "éab", true, {{colour, 1, 2, "#ff0000"}}},
        {"engine colour kept inside a link",
         "<a=home><color=red>go</color></a>",
         "<color=red>go</color>",
         true,
         {{&typeid(Link), 0, 20, "home"}}},
        {"every effect tag",
         "<u>a</u><s=#00f>b</s><g=#f00,#0f0>c</g><w=1,2,3>d</w>",
         "abcd",
         true,
         {{&typeid(Strike), 1, 1, "#00f"},
          {&typeid(Gradient), 2, 2, "#f00,#0f0"},
          {&typeid(Wobbly), 3, 3, "1,2,3"},
          {&typeid(Underline), 0, 0, ""}}},
    };
}

// Returns borrowed pointers, skipping empty entries. Effects that compare equal keep their order
// from usedEffects. The result is a snapshot, so fetch it again after each SetText.
std::vector<TextEffect*> Applied(const RichText& label) {
    std::vector<TextEffect*> out;
    for (const auto& e : label.usedEffects())
        if (e) out.push_back(e.get());
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->CompareTo(*b) < 0; });
    return out;
}

TEST(RichTextParserTest, TheTagLanguageGivesItsDisplayedTextMarkupFlagAndEffects) {
    for (const ParseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        RichTextScene t;
        RichText& label = t.AddLabel();
        label.SetText(c.input);
        EXPECT_EQ(label.text(), c.input);
        EXPECT_EQ(label.displayedText(), c.shown);
        EXPECT_EQ(label.richText, c.markup);
        std::vector<TextEffect*> effects = Applied(label);
        // A wrong count ends the whole test here, before the loop could index past the end of
        // c.effects.
        ASSERT_EQ(effects.size(), c.effects.size());
        for (size_t k = 0; k < effects.size(); ++k) {
            EXPECT_EQ(typeid(*effects[k]), *c.effects[k].type) << k;
            EXPECT_EQ(effects[k]->beginIndex(), c.effects[k].begin) << k;
            EXPECT_EQ(effects[k]->endIndex(), c.effects[k].end) << k;
            EXPECT_EQ(effects[k]->parameter(), c.effects[k].param) << k;
            EXPECT_TRUE(effects[k]->enabled());
        }
    }
}

// A plain Text loses the image tag together with one neighbouring space, so the middle row becomes
// "Buy 900" with a single space, and an image at either end leaves no space behind. The rich label
// keeps the spaces.
TEST(RichTextParserTest, IconTextShowsItsPictureOnARichLabelAndOnlyTheWordsOnAPlainOne) {
    struct Case {
        const char* input;
        const char* plain;
        const char* rich;
    };
    const Case cases[] = {
        {"<img> Watch", "Watch", "<quad /> Watch"},
        {"Buy <img> 900", "Buy 900", "Buy <quad /> 900"},
        {"Play <img>", "Play", "Play <quad />"},
        {"no icon", "no icon", "no icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        RichTextScene t;
        RichText& rich = t.AddLabel();
        auto& plain = t.AddRect(t.canvas->gameObject(), "plain", {0, 0}, {400, 200}).AddComponent<engine::ui::Text>();
        RichText::SetTextOn(rich, c.input);
        RichText::SetTextOn(plain, c.input);
        EXPECT_EQ(rich.displayedText(), c.rich);
        EXPECT_EQ(plain.displayedText(), c.plain);
    }
}

// The tags finish in the order colour, underline, image. The expected numbers add that position to
// a base for the kind: 0 + 0 for the colour, 10000 + 1 for the underline and 50000 + 2 for the
// image.
TEST(RichTextParserTest, PrioritiesFollowTheOrderTagsCloseWithUnderlineAndImagesLast) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetText("<u><c=#f00>a</c></u><img>");
    std::vector<TextEffect*> effects = Applied(label);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->priority(), 0);
    EXPECT_EQ(effects[1]->priority(), 10001);
    EXPECT_EQ(effects[2]->priority(), 50002);
}

TEST(RichTextParserTest, EveryWayOfSettingTheTextParsesIt) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    // Text set through the engine's base type must still reach the RichText parser, or the tags
    // would show in displayedText.
    engine::ui::Text& base = label;

    base.SetText("<c=#ff0000>ab</c>");
    EXPECT_EQ(base.text(), "<c=#ff0000>ab</c>");
    EXPECT_EQ(base.displayedText(), "ab");
    EXPECT_EQ(Applied(label).size(), 1u);

    UIExtensions::SetContent(label, "<u>cd</u>");
    EXPECT_EQ(base.text(), "<u>cd</u>");
    EXPECT_EQ(base.displayedText(), "cd");
    ASSERT_EQ(Applied(label).size(), 1u);
    EXPECT_EQ(typeid(*Applied(label)[0]), typeid(Underline));

    // From a template: the content field is parsed before the first layout.
    auto parsed = engine::Template::Parse(R"({"name": "Tip", "components": [
        {"type": "RichText", "fields": {"text": "x <img=item> y", "fontSize": 30,
                                         "spriteGroups": [{"name": "item", "sprites": []}]}}]})",
                                         "tip.prefab");
    ASSERT_TRUE(parsed.has_value());
    engine::GameObject& made = engine::Instantiate(t.scene.world(), *parsed, &t.canvas->transform());
    auto* fromTemplate = made.GetComponent<RichText>();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->text(), "x <img=item> y");
    EXPECT_EQ(fromTemplate->displayedText(), "x <quad /> y");
    EXPECT_EQ(fromTemplate->fontSize, 30);
    ASSERT_NE(fromTemplate->GetSpriteGroup("item"), nullptr);
    ASSERT_EQ(Applied(*fromTemplate).size(), 1u);
    EXPECT_EQ(typeid(*Applied(*fromTemplate)[0]), typeid(Emoji));
}

TEST(RichTextParserTest, EffectsArePooledByClassAndLeftoversDisabled) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetText("<c=#f00>a</c><c=#0f0>b</c><u>c</u>");
    // Sorted by priority, so the colours are first[0] and first[1] and the underline is first[2].
    // The later texts are checked against these pointers, which tells a reused component from a
    // new one of the same class.
    std::vector<TextEffect*> first = Applied(label);
    ASSERT_EQ(first.size(), 3u);

    // Two colours again and no underline: the same components come back; the underline is pooled, off.
    label.SetText("<c=#00f>x</c>y<c=#fff>z</c>");
    std::vector<TextEffect*> second = Applied(label);
    ASSERT_EQ(second.size(), 2u);
    for (TextEffect* e : second) {
        EXPECT_EQ(typeid(*e), typeid(Colour));
        EXPECT_TRUE(e == first[0] || e == first[1]);
        EXPECT_TRUE(e->enabled());
    }
    ASSERT_EQ(label.unusedEffects().size(), 1u);
    EXPECT_EQ(typeid(*label.unusedEffects()[0].get()), typeid(Underline));
    EXPECT_FALSE(label.unusedEffects()[0]->enabled());

    // The underline is taken back; nothing new is added to the object.
    label.SetText("<u>q</u>");
    std::vector<TextEffect*> third = Applied(label);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0], first[2]);
    EXPECT_TRUE(third[0]->enabled());
    EXPECT_EQ(label.gameObject().GetComponents<TextEffect>().size(), 3u);
    for (const auto& e : label.unusedEffects()) EXPECT_FALSE(e->enabled());

    // An empty text disables every effect.
    label.SetText("");
    EXPECT_EQ(label.displayedText(), "");
    EXPECT_TRUE(label.usedEffects().empty());
    for (TextEffect* e : label.gameObject().GetComponents<TextEffect>()) EXPECT_FALSE(e->enabled());
}

// Unescaped, the typed closing tag would end the colour at once and leave the final closing tag
// nothing to close, which turns richText off. Escaped, the 4 + 5 typed characters are all
// displayed, so the colour spans 0 to 8.
TEST(RichTextParserTest, LiteralTextShowsAsTypedAndOpensOrClosesNoTag) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    const std::string typed = "</c><img>";
    label.SetText("<c=#ff0000>" + engine::ui::LiteralText(typed) + "</c>");
    EXPECT_TRUE(label.richText);
    std::vector<TextEffect*> effects = Applied(label);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(typeid(*effects[0]), typeid(Colour));
    EXPECT_EQ(effects[0]->beginIndex(), 0);
    EXPECT_EQ(effects[0]->endIndex(), 8);

    // Drawn as typed: every character, "<" included, has a glyph and the whole range is red.
    const engine::ui::TextMesh& mesh = label.textMesh();
    // One more than the nine typed characters; the loop below looks at those nine.
    ASSERT_EQ(mesh.characterCount(), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_GT(mesh.characters[i].width, 0) << i;
        // A character has four vertices, so 4 * i is the first one of character i.
        EXPECT_EQ(mesh.vertices[4 * i].color, (engine::ui::Color32{255, 0, 0, 255})) << i;
    }
    // The same text in the engine's markup alone stays plain as well.
    engine::GameObject& other = t.AddRect(t.canvas->gameObject(), "plain", {0, 0}, {400, 100});
    auto& plain = other.AddComponent<engine::ui::Text>();
    plain.SetText(engine::ui::LiteralText("<b>x</b>"));
    const engine::ui::TextMesh& plainMesh = plain.textMesh();
    for (int i = 0; i < 8; ++i) EXPECT_GT(plainMesh.characters[i].width, 0) << i;
}

TEST(RichTextParserTest, NumbersInParametersFallBackToTheirDefaults) {
    struct Row {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Apart from surrounding spaces the whole string must be a number: "4x" gives the default 7, "
    // 3 " gives 3. "1.5" is read as a float but not as an int. Twenty nines overflow an int and
    // fall back to 7, yet fit a float as 1e20.
    const Row rows[] = {{"", 7, 7.f}, {"abc", 7, 7.f}, {"12", 12, 12.f}, {" 3 ", 3, 3.f}, {"1.5", 7, 1.5f},
                        {"-2", -2, -2.f}, {"99999999999999999999", 7, 1e20f}, {"nan", 7, 7.f}, {"4x", 7, 7.f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(TextEffect::ParseInt(r.text, 7), r.asInt);
        EXPECT_FLOAT_EQ(TextEffect::ParseFloat(r.text, 7.f), r.asFloat);
    }
}

}  // namespace
}  // namespace kestova
