/*
 * Checks the list, number and text helpers, which are pure functions: each test passes in literals
 * and compares the result, with no fixture or shared state. The weight lies on the edges, such as
 * empty input, a zero chunk size, unit limits in short numbers and malformed Base64. Refusals take
 * different forms: Split throws, while Find and FromBase64 return an empty optional.
 */
#include <gtest/gtest.h>

#include "framework/NormalExtensions.h"
#include "framework/StringExtension.h"

namespace kestova {
namespace {

TEST(NormalExtensionsTest, SplitChunks) {
    std::vector<int> twelve(12);
    // Twelve items in chunks of 5 give 5, 5 and 2: the last chunk holds the remainder and isn't
    // padded.
    const auto chunks = NormalExtensions::Split(twelve, 5);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 5u);
    EXPECT_EQ(chunks[2].size(), 2u);
    EXPECT_TRUE(NormalExtensions::Split(std::vector<int>{}, 5).empty());
    EXPECT_THROW(NormalExtensions::Split(twelve, 0), std::invalid_argument);
}

TEST(NormalExtensionsTest, SplitTo2LengthAndStartToEnd) {
    // Only the first separator splits, so later ones stay in the second part. Without a separator
    // the whole text is the first part and the second is empty.
    EXPECT_EQ(NormalExtensions::SplitTo2Length("a_b_c", '_'), (std::array<std::string, 2>{"a", "b_c"}));
    EXPECT_EQ(NormalExtensions::SplitTo2Length("abc", '_'), (std::array<std::string, 2>{"abc", ""}));
    // Both ends are included, and the order of the arguments sets the direction.
    EXPECT_EQ(NormalExtensions::StartToEnd(3, 1), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(NormalExtensions::StartToEnd(1, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(NormalExtensions::StartToEnd(2, 2), (std::vector<int>{2}));
}

TEST(NormalExtensionsTest, ToListSkipsEmptyCellsAndFindReturnsFirst) {
    int a = 1, b = 2, c = 3;
    std::vector<std::vector<int*>> table = {{&a, nullptr}, {nullptr, &b, &c}};
    EXPECT_EQ(NormalExtensions::ToList(table), (std::vector<int*>{&a, &b, &c}));
    std::vector<int> v = {4, 7, 8, 9};
    EXPECT_EQ(NormalExtensions::Find(v, [](int x) { return x % 2 == 0; }), 4);
    EXPECT_FALSE(NormalExtensions::Find(v, [](int x) { return x > 100; }).has_value());
}

TEST(NormalExtensionsTest, ShortAndLongNumberTexts) {
    struct Case {
        int64_t n;
        const char* text;
    };
    // Short forms begin at 10,000, so 9,999 is written out in full. The unit is chosen before
    // rounding: 999,999 is still in thousands and rounds to 1,000.0k, not 1.0M. Negative numbers
    // are grouped but not shortened.
    const Case cases[] = {
        {0, "0"},          {9999, "9,999"},      {10000, "10.0k"},    {12345, "12.3k"}, {999999, "1,000.0k"},
        {1500000, "1.5M"}, {2000000000, "2.0B"}, {-20000, "-20,000"}, {1000, "1,000"}};
    for (const auto& c : cases) EXPECT_EQ(NormalExtensions::ToShortString(c.n), c.text) << c.n;
    EXPECT_EQ(NormalExtensions::ToLongString(1234567), "1,234,567");
    EXPECT_EQ(NormalExtensions::ToLongString(-1000), "-1,000");
    // The smallest int64_t has no positive counterpart in its own type, so formatting by negating
    // the number first would overflow here.
    EXPECT_EQ(NormalExtensions::ToLongString(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(StringExtensionTest, Base64RoundTripAndRefusals) {
    EXPECT_EQ(StringExtension::TOBase64(""), "");
    EXPECT_EQ(StringExtension::TOBase64("f"), "Zg==");
    EXPECT_EQ(StringExtension::TOBase64("fo"), "Zm8=");
    EXPECT_EQ(StringExtension::TOBase64("foo"), "Zm9v");
    const std::string text = "{\"packages\":[\"k\xC3\xA4se\"]}";
    EXPECT_EQ(StringExtension::FromBase64(StringExtension::TOBase64(text)), text);
    EXPECT_EQ(StringExtension::FromBase64(""), "");
    // These fail for different reasons: a length that isn't a multiple of four, too much padding,
    // data after the padding, and characters outside the alphabet, alone or within otherwise
    // well-formed text.
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "@@@@", "Zm9v!A=="}) {
        EXPECT_FALSE(StringExtension::FromBase64(bad).has_value()) << bad;
    }
    // 0xFF is not UTF-8: it becomes U+FFFD.
    EXPECT_EQ(StringExtension::FromBase64(StringExtension::TOBase64("a\xFF"
                                                                    "b")),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace kestova
