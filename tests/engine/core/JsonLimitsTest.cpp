/*
 * Holds bounded JSON parsing to a size and nesting limit chosen by kind, and to the values
 * nlohmann::json gives for the same text. The limits are tried through CheckJsonBounds alone and
 * through ParseBounded with its throwing and ordered forms, which report a refusal in different
 * ways. ReadPlainJson is also called directly: it may decline a text, and ParseBounded must then
 * still give the library's value or error. Both tables of texts and the shipped content take
 * json::parse as the reference, so expected values and messages are not written out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/JsonReader.h"

using namespace engine;

namespace {

constexpr JsonKind kKinds[] = {JsonKind::LevelFile,    JsonKind::Template,  JsonKind::Table,
                               JsonKind::Configuration, JsonKind::Localization, JsonKind::SavedGame,
                               JsonKind::BackendReply};

// Puts depth brackets on each side of a 0, so Nested(2) is "[[0]]" and takes 2 * depth + 1 bytes.
// Depth 0 gives a bare 0, and a negative depth must not be passed, since the cast would turn it
// into a huge length.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + "0" + std::string(static_cast<std::size_t>(depth), ']');
}

// Fills up with trailing spaces, which JSON allows after a value, so only the length changes. The
// text must not already be longer than size, as resize would then cut its end off.
std::string PaddedTo(std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
}

TEST(JsonLimitsTest, EveryKindTakesTextAtItsBoundsAndRefusesPastThem) {
    for (JsonKind kind : kKinds) {
        const JsonLimit& limit = LimitOf(kind);
        SCOPED_TRACE(limit.name);
        ASSERT_GT(limit.maxDepth, 0);

        // As long and as deep as allowed: parsed.
        JsonCheck check;
        // One text meets both bounds at once: the nested value uses 2 * maxDepth + 1 bytes and
        // spaces fill the rest up to maxBytes. A comparison off by one in either bound would
        // refuse it.
        nlohmann::json value = ParseBounded(kind, PaddedTo(Nested(limit.maxDepth), limit.maxBytes), &check);
        EXPECT_TRUE(check.ok()) << check.reason;
        ASSERT_TRUE(value.is_array());

        // One byte longer, of nothing but spaces after a valid value: refused before parsing.
        check = CheckJsonBounds(kind, PaddedTo("{}", limit.maxBytes + 1));
        EXPECT_EQ(check.refusal, JsonRefusal::TooLarge);
        EXPECT_NE(check.reason.find(std::to_string(limit.maxBytes)), std::string::npos) << check.reason;
        EXPECT_TRUE(ParseBounded(kind, PaddedTo("{}", limit.maxBytes + 1)).is_discarded());

        // One level deeper: refused at the first bracket past the bound.
        check = {};
        value = ParseBounded(kind, Nested(limit.maxDepth + 1), &check);
        EXPECT_TRUE(value.is_discarded());
        EXPECT_EQ(check.refusal, JsonRefusal::TooDeep);
        // Offsets count from 0, so the position equals the bound: with a bound of 3, "[[[[0]]]]"
        // has its fourth bracket at offset 3.
        EXPECT_EQ(check.at, static_cast<std::size_t>(limit.maxDepth));

        // A whole allowed length of unterminated "[": the scan stops after maxDepth bytes, so the
        // parser never builds the millions of nested arrays.
        check = CheckJsonBounds(kind, std::string(limit.maxBytes, '['));
        EXPECT_EQ(check.refusal, JsonRefusal::TooDeep);
        EXPECT_EQ(check.at, static_cast<std::size_t>(limit.maxDepth));

        // Longer still: refused by the size alone.
        EXPECT_EQ(CheckJsonBounds(kind, std::string(limit.maxBytes + 1, '[')).refusal, JsonRefusal::TooLarge);

        // Every refusal reaches callers that catch the parser's exceptions.
        for (const std::string& bad : {Nested(limit.maxDepth + 1), std::string("{\"a\":")}) {
            // One text is too deep and the other is cut short, yet both must throw under the same
            // base class. The message shows 40 characters at most, because a deep text would swamp
            // it.
            EXPECT_THROW(ParseBoundedOrThrow(kind, bad), nlohmann::json::exception) << bad.substr(0, 40);
        }
        EXPECT_THROW(ParseBoundedOrThrow(kind, PaddedTo("{}", limit.maxBytes + 1)), nlohmann::json::exception);
        EXPECT_EQ(ParseBoundedOrThrow(kind, Nested(limit.maxDepth)).size(), 1u);
    }
}

TEST(JsonLimitsTest, DepthCountsOnlyBracketsOutsideTexts) {
    const int max = LimitOf(JsonKind::Configuration).maxDepth;
    // Five more brackets than the bound allows, so a scan that counted them inside a text would
    // refuse the case as too deep.
    const std::string many(static_cast<std::size_t>(max) + 5, '[');
    struct Case {
        std::string text;
        JsonRefusal refusal;
    };
    // In the third row the text ends before the comma, so the outer bracket and Nested(max) add up
    // to max + 1 levels. In the fourth the object and Nested(max - 1) come to exactly max. Closing
    // brackets with nothing open count as malformed, not as depth.
    const Case cases[] = {
        {"{\"a\":\"" + many + "\"}", JsonRefusal::None},
        {"[\"\\\"" + many + "\"]", JsonRefusal::None},            // an escaped quote does not end the text
        {"[\"\\\\\"," + Nested(max) + "]", JsonRefusal::TooDeep},  // an escaped backslash does not escape the quote
        {"{\"" + many + "\":" + Nested(max - 1) + "}", JsonRefusal::None},
        {"[1,[2,[3]],{\"a\":[]}]", JsonRefusal::None},
        {"]]]]}}}}", JsonRefusal::Malformed},
        {"{\"a\":", JsonRefusal::Malformed},
        {"", JsonRefusal::Malformed},
        {"{} x", JsonRefusal::Malformed},
        {"[\"" + many, JsonRefusal::Malformed},  // an unterminated text hides its brackets
    };
    for (const auto& c : cases) {
        JsonCheck check;
        const nlohmann::json value = ParseBounded(JsonKind::Configuration, c.text, &check);
        EXPECT_EQ(check.refusal, c.refusal) << c.text.substr(0, 60) << ": " << check.reason;
        EXPECT_EQ(value.is_discarded(), c.refusal != JsonRefusal::None) << c.text.substr(0, 60);
        if (c.refusal == JsonRefusal::Malformed) {
            EXPECT_NE(check.reason.find("not valid JSON"), std::string::npos) << check.reason;
        }
    }
}

TEST(JsonLimitsTest, OrderedParseKeepsTheTextsOrderUnderTheSameBounds) {
    JsonCheck check;
    const auto value = ParseBoundedOrdered(JsonKind::Localization, "{\"b\":\"1\",\"a\":\"2\"}", &check);
    ASSERT_TRUE(check.ok()) << check.reason;
    // A plain json object sorts its keys and would give "a" first.
    EXPECT_EQ(value.begin().key(), "b");
    const int max = LimitOf(JsonKind::Localization).maxDepth;
    // The same check is passed again without a reset, so the refusal has to overwrite the earlier
    // success.
    EXPECT_TRUE(ParseBoundedOrdered(JsonKind::Localization, Nested(max + 1), &check).is_discarded());
    EXPECT_EQ(check.refusal, JsonRefusal::TooDeep);
}

// The quick reader behind ParseBounded, against the library itself.

using nlohmann::json;

// Equal as values and as kinds at every level: json's == takes 1 as unsigned and 1 as signed for equal.
void ExpectSame(const json& got, const json& want, const std::string& where = "") {
    // An ASSERT leaves only the current call, so a wrong kind ends the comparison of this branch
    // while the caller goes on with its siblings.
    ASSERT_EQ(got.type(), want.type()) << "at \"" << where << "\": " << got.dump() << " vs " << want.dump();
    if (want.is_object()) {
        // Equal sizes and every wanted key being present together mean that got has no extra keys.
        ASSERT_EQ(got.size(), want.size()) << where;
        for (auto it = want.begin(); it != want.end(); ++it) {
            ASSERT_TRUE(got.contains(it.key())) << where << "/" << it.key();
            ExpectSame(got.at(it.key()), it.value(), where + "/" + it.key());
        }
    } else if (want.is_array()) {
        // Must come before the loop, because indexing a const json array past its end is
        // undefined.
        ASSERT_EQ(got.size(), want.size()) << where;
        for (std::size_t i = 0; i < want.size(); ++i)
            ExpectSame(got[i], want[i], where + "/" + std::to_string(i));
    } else if (want.is_number_float()) {
        // Bit for bit, so -0.0 and the last digit of a double count.
        EXPECT_EQ(std::signbit(got.get<double>()), std::signbit(want.get<double>())) << where;
        // 0.0 == -0.0 holds, which is why the signs are compared separately above.
        EXPECT_EQ(got.get<double>(), want.get<double>()) << where;
    } else {
        EXPECT_EQ(got, want) << where;
    }
}

// quick is false for texts that are valid but that ReadPlainJson is expected to decline; they
// still have to come out right through ParseBounded.
struct Case {
    const char* name;
    std::string text;
    bool quick;  // the game's own kind of text, read without the library
};

// Well-formed texts, each read as the library reads it.
const std::vector<Case>& WellFormed() {
    static const std::vector<Case> cases = {
        {"pretty-printed template",
         "{\n \"name\": \"Bomb\",\n \"active\": true,\n \"layer\": 5,\n \"components\": [\n  {\n   \"type\": "
         "\"Image\",\n   \"fields\": {\"raycastTarget\": false, \"color\": [1, 0.5, 0.25, 1]}\n  }\n ],\n"
         " \"children\": [],\r\n\t\"rect\": null\n}\n",
         true},
        {"empty containers", R"([{}, [], {"a": []}, [[]], ""])", true},
        {"bare values", R"(  "just text"  )", true},
        {"whole numbers keep the library's kinds",
         R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 9223372036854775807, -9223372036854775807])",
         true},
        {"whole numbers past 64 bits become doubles",
         R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])", true},
        {"fractions and exponents",
         R"([1.5, -0.0, 0.1, 1e5, 1E-5, 2.5e+3, -1.25e-2, 0.30000000000000004, 4.9e-324, 1.7976931348623157e308])",
         true},
        {"escapes", R"(["a\"b\\c\/d\b\f\n\r\t", "\\", "end\\"])", true},
        {"the highest ASCII byte", "[\"a\x7f\"]", true},
        {"a repeated key keeps the later value", R"({"a": {"x": 1}, "b": 2, "a": [3]})", true},
        {"keys in any order", R"({"z": 1, "a": 2, "m": {"y": null, "b": false}})", true},
        {"unicode escapes", R"(["\u00e9", "\ud83d\ude00", "\u0000"])", false},
        {"UTF-8 text", "[\"caf\xc3\xa9\"]", false},
        {"a byte order mark", "\xef\xbb\xbf{\"a\": 1}", false},
        {"underflow to zero", "[1e-400]", false},
    };
    return cases;
}

TEST(JsonLimitsTest, ReadsWellFormedTextAsTheLibraryDoes) {
    for (const Case& c : WellFormed()) {
        SCOPED_TRACE(c.name);
        const json want = json::parse(c.text);
        json quick;
        // The deepest text in the table has five levels (root, components, component, fields,
        // color), so the limit of 8 never decides the result: a false here comes from the content.
        EXPECT_EQ(ReadPlainJson(c.text, 8, quick), c.quick);
        if (c.quick) ExpectSame(quick, want);

        JsonCheck check;
        const json got = ParseBounded(JsonKind::Template, c.text, &check);
        EXPECT_TRUE(check.ok()) << check.reason;
        ExpectSame(got, want);
        ExpectSame(ParseBoundedOrThrow(JsonKind::Table, c.text), want);
    }
}

TEST(JsonLimitsTest, QuickReaderStopsPastItsDepth) {
    json quick;
    EXPECT_TRUE(ReadPlainJson(Nested(3), 3, quick));
    // Depth is the longest chain of open brackets, not their number: both branches here reach 3,
    // although five brackets are opened.
    EXPECT_TRUE(ReadPlainJson("[{\"a\":[1]},[[2]]]", 3, quick));
    EXPECT_FALSE(ReadPlainJson(Nested(4), 3, quick));
    EXPECT_FALSE(ReadPlainJson("[{\"a\":[{}]}]", 3, quick));
    // A bare value opens no level, so it passes even with a bound of 0, whereas an empty array
    // does not.
    EXPECT_TRUE(ReadPlainJson("7", 0, quick));
    EXPECT_FALSE(ReadPlainJson("[]", 0, quick));
}

TEST(JsonLimitsTest, BrokenTextIsRefusedWithTheLibrarysWords) {
    const std::vector<std::string> broken = {
        "",          "   ",        "{",          "[1,]",       "{\"a\" 1}",      "{\"a\":1,}", "01",
        "1 2",       "[1 2]",      "tru",        "nul",        "falsey",         "\"abc",      "\"a\x01\"",
        "-",         "1.",         "1e",         "-01",        ".5",             "+1",         "[\"\\x\"]",
        "1e400",     "-1e400",     "{} x",       "{1: 2}",     "[\"a\"\"b\"]",   "\"\\u12\"", "[\"caf\xc3\"]",
        "[true,,1]", "{\"a\":{}}}", "\"bad\\",    "\xef\xbb{}", "{\"a\":[1,{\"b\":}]}",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        json quick;
        EXPECT_FALSE(ReadPlainJson(text, 8, quick));

        std::string want;
        try {
            const json took = json::parse(text);
            FAIL() << "the library took it: " << took.dump();
        } catch (const json::exception& e) {
            // 1e400 fails as out of range and not as a syntax error, so the shared base class is
            // caught.
            want = e.what();
        }
        JsonCheck check;
        const json got = ParseBounded(JsonKind::Template, text, &check);
        EXPECT_TRUE(got.is_discarded()) << got.dump();  // nothing half-read is handed on
        EXPECT_EQ(check.refusal, JsonRefusal::Malformed);
        // The reason carries a prefix, while the exception thrown below must have the library's
        // message word for word.
        EXPECT_EQ(check.reason, "not valid JSON: " + want);
        try {
            const json took = ParseBoundedOrThrow(JsonKind::Table, text);
            // Records the failure and lets the other texts run. FAIL above leaves the test
            // instead, since without the library's message there is nothing to compare with.
            ADD_FAILURE() << "not refused: " << took.dump();
        } catch (const json::exception& e) {
            EXPECT_EQ(std::string(e.what()), want);
        }
    }
}

// Everything the game ships is read without the library, to the same values.
TEST(JsonLimitsTest, ReadsEveryShippedContentFileAsTheLibraryDoes) {
    const char* content = std::getenv("KESTOVA_CONTENT_DIR");
    ASSERT_NE(content, nullptr) << "run under ctest, which names the content folder";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".prefab" && ext != ".json")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        SCOPED_TRACE(entry.path().string());
        json want;
        try {
            want = json::parse(text);
        } catch (const json::exception&) {
            continue;  // broken on purpose, for the loaders' own tests
        }
        json quick;
        const JsonKind kind = ext == ".prefab" ? JsonKind::Template : JsonKind::Table;
        ASSERT_TRUE(ReadPlainJson(text, LimitOf(kind).maxDepth, quick));
        ExpectSame(quick, want);
        // Skipped files are not counted, so the total below covers only texts that were really
        // compared.
        ++files;
    }
    EXPECT_GT(files, 100);  // the templates and tables were found at all
}

}  // namespace
