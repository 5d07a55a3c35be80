/*
 * Checks revealing text: first the pure string functions on fixed cases, then TypeText stepped by
 * the fixture's manager, with its setter noting every string it is handed.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"

namespace engine::test {
namespace {

TEST(RevealTextTest, CountsCharactersNotBytesAndKeepsTagsWhole) {
    struct Case {
        std::string text;
        int visible;
        std::string expected;
    };
    // Cutting inside a bold span keeps the closing tag, and two Cyrillic letters count as two
    // although they take four bytes in UTF-8.
    const Case cases[] = {
        {"Hello", 0, ""},
        {"Hello", 3, "Hel"},
        {"Hello", 9, "Hello"},
        {"<b>Bold</b> move", 2, "<b>Bo</b>"},
        {"<color=#ff0000>Red</color>!", 3, "<color=#ff0000>Red</color>"},
        {"Привет", 2, "Пр"},
        {"a < b > c", 3, "a < b > "},  // a '<' before a '>' reads as a tag
        {"1 < 2", 3, "1 <"},           // no closing '>': plain text
    };
    for (const Case& c : cases)
        EXPECT_EQ(RevealText(c.text, c.visible), c.expected) << c.text << " / " << c.visible;
    EXPECT_EQ(VisibleCharacterCount("<i>Привет</i>"), 6);
}

using TextTweenTest = TweenFixture;

TEST_F(TextTweenTest, TypewriterRevealsOverTheDuration) {
    tweens.SetDefaultEase(Ease::Linear);
    std::string shown = "old";
    std::vector<std::string> steps;
    TypeText(
        tweens,
        [&](const std::string& s) {
            shown = s;
            steps.push_back(s);
        },
        "abcd", 1);
    EXPECT_EQ(shown, "old");
    Frames(30);
    EXPECT_EQ(shown, "ab");
    Frames(30);
    // Sixty updates give only five strings: the setter is called when the visible text changes,
    // starting with the empty one.
    EXPECT_EQ(steps, (std::vector<std::string>{"", "a", "ab", "abc", "abcd"}));
}

}  // namespace
}  // namespace engine::test
