#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

using namespace engine;

namespace {

constexpr JsonKind kKinds[] = {JsonKind::LevelFile,    JsonKind::Template,  JsonKind::Table,
                               JsonKind::Configuration, JsonKind::Localization, JsonKind::SavedGame,
                               JsonKind::BackendReply};

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + "0" + std::string(static_cast<std::size_t>(depth), ']');
}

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
            EXPECT_THROW(ParseBoundedOrThrow(kind, bad), nlohmann::json::exception) << bad.substr(0, 40);
        }
        EXPECT_THROW(ParseBoundedOrThrow(kind, PaddedTo("{}", limit.maxBytes + 1)), nlohmann::json::exception);
        EXPECT_EQ(ParseBoundedOrThrow(kind, Nested(limit.maxDepth)).size(), 1u);
    }
}

TEST(JsonLimitsTest, DepthCountsOnlyBracketsOutsideTexts) {
    const int max = LimitOf(JsonKind::Configuration).maxDepth;
    const std::string many(static_cast<std::size_t>(max) + 5, '[');
    struct Case {
        std::string text;
        JsonRefusal refusal;
    };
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
    EXPECT_EQ(value.begin().key(), "b");
    const int max = LimitOf(JsonKind::Localization).maxDepth;
    EXPECT_TRUE(ParseBoundedOrdered(JsonKind::Localization, Nested(max + 1), &check).is_discarded());
    EXPECT_EQ(check.refusal, JsonRefusal::TooDeep);
}

}  // namespace
