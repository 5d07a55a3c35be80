// The saved game's JSON check against a full parser: a table of edge cases, and every truncation and
// one-byte change of a sample, judged the same by both.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServiceContext.h"
#include "tests/support/JsonText.h"

namespace kestova::server::test {
namespace {

using kestova::testing::AcceptsJson;

// Each text goes to IsJson, the server's own check, and to AcceptsJson, and only the two verdicts
// are compared. No expected answer is written down, so a new case needs just its text, and a
// failure prints the text the two disagree on. The first test uses chosen edge cases; the second
// derives its texts from one valid sample by cutting it short and by replacing single bytes.
TEST(JsonText, EdgeCasesAsAFullParserJudgesThem) {
    // The long numbers show that neither the digit count nor the exponent alone decides whether a
    // number fits a double, whose limit is about 1.8e308: 400 nines are too large, the same with
    // e-150 is about 1e250, and 400 zeros after the point followed by 1e400 come to 0.1. The
    // surrogate cases pair a high half with its low half, leave either alone, or follow the high
    // half with something else. The case with a NUL byte gives its length, 6, because a plain
    // literal would end at the NUL.
    const std::vector<std::string> cases = {"{}",
                                            " {} ",
                                            "[]",
                                            "[ ]",
                                            "{\"a\":1}",
                                            "{\"a\" : [1, 2.5, -3e2, true, false, null, \"x\"]}",
                                            "0",
                                            "-0",
                                            "1.5E+3",
                                            "1e-400",
                                            "1e308",
                                            "1e309",
                                            "-1e309",
                                            "123456789012345678901234567890",
                                            std::string(400, '9'),
                                            std::string(400, '9') + "e-150",
                                            "0." + std::string(400, '0') + "1e400",
                                            "\"\\u00e9\\ud83d\\ude00\\n\\t\\\\\\/\\\"\"",
                                            "\"\\ud83d\"",
                                            "\"\\ude00\"",
                                            "\"\\ud83dx\"",
                                            "\"\\ud83d\\u0041\"",
                                            "\"\\uZZZZ\"",
                                            "\"\\u12\"",
                                            "\"\\x\"",
                                            "\"tab\there\"",
                                            std::string("\"nul\0\"", 6),
                                            "",
                                            " ",
                                            "{",
                                            "}",
                                            "{\"a\"}",
                                            "{\"a\":}",
                                            "{\"a\":1,}",
                                            "[1,]",
                                            "[,1]",
                                            "{,}",
                                            "{1:2}",
                                            "{\"a\":1 \"b\":2}",
                                            "[1 2]",
                                            "01",
                                            "-",
                                            "-a",
                                            "1.",
                                            ".5",
                                            "+1",
                                            "1e",
                                            "1e+",
                                            "tru",
                                            "truex",
                                            "nul",
                                            "[true false]",
                                            "{}{}",
                                            "{} x",
                                            "[[[[]]]]",
                                            "[[[[]]]",
                                            "[{\"a\":[{}]}]",
                                            "\"open",
                                            "'single'",
                                            "{\"a\":1}\n",
                                            "\t\r\n[\t1\r,\n2 ]\t"};
    for (const auto& text : cases) EXPECT_EQ(IsJson(text), AcceptsJson(text)) << text;
}

TEST(JsonText, EveryCutAndOneByteChangeOfASampleAsAFullParserJudgesThem) {
    const std::string sample =
        R"({"value": -12.5e-3, "rooms": ["a\"b", {"c": [true, false, null]}], "n": 0, "u": "\u00e9\ud83d\ude00"})";
    // Checked first, because cuts and changes of a sample that was already refused would show
    // little.
    ASSERT_TRUE(IsJson(sample));
    // Runs from the empty text to the sample without its last byte; the whole sample was checked
    // above.
    for (std::size_t cut = 0; cut < sample.size(); ++cut) {
        const std::string text = sample.substr(0, cut);
        EXPECT_EQ(IsJson(text), AcceptsJson(text)) << text;
    }
    // Brackets, quotes, the backslash, number characters, letters from literals and escapes,
    // whitespace and one control character, so a change can turn one kind of token into another.
    const std::string bytes = "{}[]\",:\\/ -+.0123456789eEuUaflnrstx\t\n\x01";
    for (std::size_t at = 0; at < sample.size(); ++at)
        for (char byte : bytes) {
            std::string text = sample;
            text[at] = byte;
            EXPECT_EQ(IsJson(text), AcceptsJson(text)) << text;
        }
}

}  // namespace
}  // namespace kestova::server::test
