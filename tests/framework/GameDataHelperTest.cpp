/*
 * Covers the saved game, a JSON object held in memory that reaches the key-value store only when
 * Save succeeds. Loading turns unreadable text into an empty object after setting the original
 * aside, and Save refuses whatever a later load would reject, so the stored progress survives
 * both. The tests look at the store directly to compare the raw text with what the helper reports.
 * The last test covers the player preferences, which share the store but encode their values.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/framework/MemoryStoreFixture.h"

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/StringExtension.h"

namespace kestova {
namespace {

// Adds nothing to the fixture; it names the suite and passes on the store_ pointer and Fresh().
class GameDataHelperTest : public MemoryStoreFixture {};

TEST_F(GameDataHelperTest, EmptyStoreGivesEmptyObjectAndNothingIsWrittenUntilSave) {
    auto& data = GameDataHelper::Get();
    EXPECT_EQ(data.TOString(), "{}");
    EXPECT_EQ(data.GetValue("missing", Json(42)), Json(42));
    data.SetGroupValue("player", "lastPlayLevel", 7);
    // Setters change the object in memory only, so the key must still be absent here.
    EXPECT_FALSE(store_->HasKey("_Kestova_GameData.dat"));
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(store_->GetString("_Kestova_GameData.dat"), "{\"player\":{\"lastPlayLevel\":7}}");
    EXPECT_EQ(store_->saves(), 1);
}

TEST_F(GameDataHelperTest, GroupPathsDefaultsAndNulls) {
    auto& data = GameDataHelper::Get();
    // Missing groups on the way are created by the setter.
    data.SetGroup2Value("theme", "coffee_shop", "sofa", "2");
    EXPECT_EQ(data.TOString(), "{\"theme\":{\"coffee_shop\":{\"sofa\":\"2\"}}}");
    EXPECT_EQ(data.GetGroup2Value("theme", "coffee_shop", "sofa", Json("1")), Json("2"));
    EXPECT_EQ(data.GetGroup2Value("theme", "coffee_shop", "lamp", Json("1")), Json("1"));
    // The default also applies when the middle group is missing, not just the last key.
    EXPECT_EQ(data.GetGroup2Value("theme", "garden", "lamp", Json("1")), Json("1"));
    // Without a key and default the call returns the group itself, or null if some part of the
    // path is missing.
    EXPECT_TRUE(data.GetGroup2Value("theme", "garden").is_null());
    EXPECT_TRUE(data.GetGroup2Value("nope", "garden").is_null());
    EXPECT_TRUE(data.GetGroup2Value("theme", "coffee_shop").is_object());

    // A stored null is returned as null, not replaced by the default.
    data.SetValue("ClubId", nullptr);
    EXPECT_TRUE(data.GetValue("ClubId", Json("x")).is_null());

    // An empty path means the root object, which is present even when it holds nothing.
    EXPECT_TRUE(data.HasValue({}));
    EXPECT_TRUE(data.HasValue({"theme", "coffee_shop", "sofa"}));
    EXPECT_FALSE(data.HasValue({"theme", "coffee_shop", "lamp"}));
    // The path runs on through "sofa", which holds text; that counts as absent and is not an
    // error.
    EXPECT_FALSE(data.HasValue({"theme", "coffee_shop", "sofa", "deeper"}));

    // Removing the last child leaves its parent as an empty group.
    data.ClearValue("theme", "coffee_shop");
    EXPECT_EQ(data.TOString(), "{\"ClubId\":null,\"theme\":{}}");
    data.ClearValue("theme");
    // Clearing a missing path must not create "not-there" on the way.
    data.ClearValue("not-there", "x");
    EXPECT_EQ(data.TOString(), "{\"ClubId\":null}");
}

TEST_F(GameDataHelperTest, ValuesOfTheWrongKindReadAsDocumented) {
    // A fraction is rejected with 0 and not cut to 3; only whole numbers that fit 32 bits are
    // taken.
    EXPECT_EQ(SavedValue::ToInt(Json(3.5)), 0);
    EXPECT_EQ(SavedValue::ToInt(Json("12")), 0);
    // This is 2^31, one more than the largest 32-bit integer, while -2^31 on the next line still
    // fits.
    EXPECT_EQ(SavedValue::ToInt(Json(2147483648.0)), 0);
    EXPECT_EQ(SavedValue::ToInt(Json(-2147483648.0)), INT32_MIN);
    EXPECT_EQ(SavedValue::ToInt(Json(12.0)), 12);
    EXPECT_FALSE(SavedValue::ToBool(Json(1)));
    EXPECT_FALSE(SavedValue::ToBool(Json("true")));
    EXPECT_TRUE(SavedValue::ToBool(Json(true)));
    // A value that is not a number reads as NaN here, not 0, so arithmetic on it stays NaN until
    // the setter turns it into null.
    EXPECT_TRUE(std::isnan(SavedValue::ToDouble(Json("1"))));
    EXPECT_EQ(SavedValue::ToText(Json(5)), std::nullopt);
    EXPECT_EQ(SavedValue::ToText(Json("a")), "a");
    // AsText turns numbers and booleans into text, where ToText accepts only a JSON string.
    EXPECT_EQ(SavedValue::AsText(Json(true)), "true");
    EXPECT_EQ(SavedValue::AsText(Json(2.5)), "2.5");
    EXPECT_EQ(SavedValue::AsText(Json(nullptr)), std::nullopt);
    // The result is a pointer, null when the kind does not match, so callers must test it before
    // use.
    EXPECT_EQ(SavedValue::ToObject(Json::array()), nullptr);
    EXPECT_NE(SavedValue::ToArray(Json::array()), nullptr);
}

TEST_F(GameDataHelperTest, NumberFormIsFifteenSignificantDigits) {
    struct Case {
        Json value;
        const char* text;
    };
    // Whole numbers are rounded to fifteen digits as well: the 19-digit one ends in ...346E+18.
    // Exponents have at least two digits, as in "1E-07", and a number of exactly fifteen digits is
    // written out in full.
    const Case cases[] = {{Json(7), "7"},
                          {Json(-0.5), "-0.5"},
                          {Json(0.1), "0.1"},
                          {Json(1.0 / 3.0), "0.333333333333333"},
                          {Json(1234567890123456789LL), "1.23456789012346E+18"},
                          {Json(1e-7), "1E-07"},
                          {Json(123456789012345.0), "123456789012345"}};
    for (const auto& c : cases) {
        // A new helper for each case keeps the expected text to a single member.
        GameDataHelper data("");
        data.SetValue("n", c.value);
        EXPECT_EQ(data.TOString(), std::string("{\"n\":") + c.text + "}");
    }
    // A 19-digit whole number comes back changed after a save and reload.
    auto& data = GameDataHelper::Get();
    data.SetValue("big", Json(int64_t{1234567890123456789}));
    ASSERT_TRUE(data.Save());
    data.Reload();
    // The saved text 1.23456789012346E+18 is what gets read back, so the digits after the
    // fifteenth are lost for good.
    EXPECT_EQ(data.GetValue("big", Json()).get<double>(), 1234567890123460000.0);
}

TEST_F(GameDataHelperTest, NonFiniteNumbersAreNeverWritten) {
    engine::ScopedLogCapture logs;
    auto& data = GameDataHelper::Get();
    // The classic read-modify-write of a missing number: NaN + 1.
    const double nan = SavedValue::ToDouble(data.GetValue("PlayLevelTime", Json()));
    // NaN + 1 is still NaN; JSON has no form for it, so null is stored in its place.
    data.SetValue("PlayLevelTime", nan + 1);
    data.SetGroupValue("pack", "x", std::numeric_limits<double>::infinity());
    // The bad number sits inside an array, so cleaning has to look into nested values and keep the
    // good neighbour.
    Json list = Json::array({1.0, -std::numeric_limits<double>::infinity()});
    data.SetValue("list", list);
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(store_->GetString("_Kestova_GameData.dat"),
              "{\"PlayLevelTime\":null,\"list\":[1,null],\"pack\":{\"x\":null}}");
    // Even a value put straight into the object cannot break the write.
    data.jsonValue()["raw"] = std::nan("");
    EXPECT_EQ(data.TOString().find("nan"), std::string::npos);
    EXPECT_TRUE(data.Save());
    // Four non-finite values went in above, and the errors logged must be at least as many.
    EXPECT_GE(logs.Count(engine::LogType::Error), 4);
}

TEST_F(GameDataHelperTest, SetterRefusesToReplaceAValueThatIsNotAGroup) {
    auto& data = GameDataHelper::Get();
    data.SetValue("daily", 5);
    // Turning the 5 into a group would destroy it, so both setters leave it as it is, and the
    // getters then find no group and give the default.
    data.SetGroupValue("daily", "Asked", "x");
    data.SetGroup2Value("daily", "a", "b", 1);
    EXPECT_EQ(data.TOString(), "{\"daily\":5}");
    EXPECT_EQ(data.GetGroupValue("daily", "Asked", Json("d")), Json("d"));
    EXPECT_EQ(data.GetGroup2Value("daily", "a", "b", Json(0)), Json(0));
}

TEST_F(GameDataHelperTest, PlayerIdIsCreatedOnceAndLostWithoutSave) {
    auto& data = GameDataHelper::Get();
    const std::string id = data.GetPlayerId();
    // The usual 8-4-4-4-12 form has 32 digits and 4 dashes, 36 characters with the first dash at
    // index 8.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(data.GetPlayerId(), id);
    // Reloading reads the store, where the id was never saved, so the next call makes a different
    // one.
    data.Reload();
    EXPECT_NE(data.GetPlayerId(), id);
    data.UpdatePlayerId("abc");
    EXPECT_EQ(data.GetPlayerId(), "abc");
}

TEST_F(GameDataHelperTest, AskedPlayersKeepTheLeadingComma) {
    auto& data = GameDataHelper::Get();
    // Splitting an empty text at commas gives one empty piece, so the list is never without its
    // empty first entry.
    EXPECT_EQ(data.GetAskedPlayers(), (std::vector<std::string>{""}));
    data.AppendAskedPlayers({"p1"});
    EXPECT_EQ(data.GetGroupValue("daily", "Asked", Json()), Json(",p1"));
    // Each id is appended with a comma before it: ",p1" becomes ",p1,p2,p3". Callers have to
    // expect the empty first entry.
    data.AppendAskedPlayers({"p2", "p3"});
    EXPECT_EQ(data.GetAskedPlayers(), (std::vector<std::string>{"", "p1", "p2", "p3"}));
}

TEST_F(GameDataHelperTest, BrokenSavedGameIsKeptAsideAndNeverLost) {
    // The first text lacks a closing brace; the other two are valid JSON, but their root is not an
    // object, which is refused just the same.
    for (const char* bad : {"{\"player\":{\"lastPlayLevel\":12}", "[1,2]", "\"text\""}) {
        Fresh();
        // Taken after Fresh(), so that it points to the store used in this round.
        auto* s = store_;
        s->SetString("_Kestova_GameData.dat", bad);

        // The capture must start before Get(), because the load that logs the error happens there.
        engine::ScopedLogCapture logs;
        auto& data = GameDataHelper::Get();
        EXPECT_EQ(data.TOString(), "{}") << bad;
        EXPECT_TRUE(logs.Contains(engine::LogType::Error, "kept a copy under")) << bad;
        EXPECT_EQ(s->GetString("_Kestova_GameData.dat.corrupt"), bad);
        EXPECT_GE(s->saves(), 1) << "the side copy is made durable at once";
        // Reloading the same bad text does not pile up copies.
        data.Reload();
        EXPECT_FALSE(s->HasKey("_Kestova_GameData.dat.corrupt.1"));
        // Playing on and saving keeps the side copy.
        data.SetValue("PlayDaily", 1);
        ASSERT_TRUE(data.Save());
        EXPECT_EQ(s->GetString("_Kestova_GameData.dat.corrupt"), bad);
        // A second, different breakage gets its own copy.
        s->SetString("_Kestova_GameData.dat", "{broken");
        // The text differs from the copy already held, so it goes under the next free name,
        // ".corrupt.1", and the first copy stays.
        data.Reload();
        EXPECT_EQ(s->GetString("_Kestova_GameData.dat.corrupt"), bad);
        EXPECT_EQ(s->GetString("_Kestova_GameData.dat.corrupt.1"), "{broken");
    }
}

TEST_F(GameDataHelperTest, DetachedCopyFromBrokenTextCannotReplaceProgress) {
    auto& data = GameDataHelper::Get();
    data.SetValue("PlayDaily", 3);
    ASSERT_TRUE(data.Save());
    // Given a text, Get returns a separate helper that leaves the shared one untouched, though
    // both save under the same key. That is why an invalid one must refuse to save.
    auto cloud = GameDataHelper::Get("{not json");
    EXPECT_FALSE(cloud->valid());
    EXPECT_EQ(cloud->TOString(), "{}");
    EXPECT_FALSE(cloud->Save());
    EXPECT_EQ(store_->GetString("_Kestova_GameData.dat"), "{\"PlayDaily\":3}");

    // Adopting a good copy: save the detached store, then reload the shared one.
    auto good = GameDataHelper::Get("{\"PlayDaily\":9}");
    ASSERT_TRUE(good->Save());
    data.Reload();
    // The shared helper sees 9 only after Reload; until then it still holds 3 in memory.
    EXPECT_EQ(data.GetValue("PlayDaily", Json()), Json(9.0));
    EXPECT_EQ(GameDataHelper::Get("")->TOString(), "{}");
}

TEST_F(GameDataHelperTest, CopiesPastTheBoundsNeitherLoadNorReplaceProgress) {
    const engine::JsonLimit& limit = engine::LimitOf(engine::JsonKind::SavedGame);
    auto& data = GameDataHelper::Get();
    data.SetValue("PlayDaily", 3);
    ASSERT_TRUE(data.Save());
    const std::string saved = store_->GetString("_Kestova_GameData.dat");

    // A cloud copy too deep or too large is refused like broken text.
    for (const std::string& bad : {"{\"a\":" + std::string(50'000, '[') + std::string(50'000, ']') + "}",
                                   "{\"a\":\"" + std::string(limit.maxBytes, 'x') + "\"}"}) {
        engine::ScopedLogCapture logs;
        auto cloud = GameDataHelper::Get(bad);
        EXPECT_FALSE(cloud->valid());
        EXPECT_EQ(cloud->TOString(), "{}");
        EXPECT_TRUE(logs.Contains(engine::LogType::Error, "is refused"));
        EXPECT_FALSE(cloud->Save());
    }

    // Play that grows the saved game past what a start would read is not written over the disk copy.
    Json deep = Json::array();
    Json* inner = &deep;
    // Starting from one array, the loop adds maxDepth - 1 more, which makes maxDepth; the root
    // object around them is the one level too many. The pointer stays valid because no array grows
    // again after its single element is added.
    for (int i = 1; i < limit.maxDepth; ++i) inner = &inner->emplace_back(Json::array());
    for (auto [key, value] : {std::pair<const char*, Json>{"chat", Json(std::string(limit.maxBytes, 'x'))},
                              std::pair<const char*, Json>{"deep", deep}}) {
        data.SetValue(key, value);
        engine::ScopedLogCapture logs;
        EXPECT_FALSE(data.Save()) << key;
        EXPECT_TRUE(logs.Contains(engine::LogType::Error, "the copy on disk is kept")) << key;
        EXPECT_EQ(store_->GetString("_Kestova_GameData.dat"), saved) << key;
        // Removed again so that the next oversized value is judged alone.
        data.ClearValue(key);
    }
    data.SetValue("deep", deep.back());  // one level less fits
    EXPECT_TRUE(data.Save());
}

TEST_F(GameDataHelperTest, ASavedGameThatCannotBeCopiedAsideIsNeverSavedOver) {
    // A store that cannot take the side copy (a full disk, say).
    struct NoSideKeys : MemoryKeyValueStore {
        void SetString(const std::string& key, const std::string& value) override {
            // Only the side keys fail, so an ordinary save could go through; a refusal below is
            // the helper's decision, not the store's.
            if (key.find(".corrupt") != std::string::npos) throw std::runtime_error("disk full");
            MemoryKeyValueStore::SetString(key, value);
        }
    };
    auto owned = std::make_unique<NoSideKeys>();
    // The raw pointer is taken before ownership moves away, and it serves for looking into the
    // store from here on in place of store_.
    auto* store = owned.get();
    PlayerPrefsHelper::SetStore(std::move(owned));
    const std::string deep = "{\"a\":" + std::string(50'000, '[') + std::string(50'000, ']') + "}";
    store->SetString("_Kestova_GameData.dat", deep);

    engine::ScopedLogCapture logs;
    auto& data = GameDataHelper::Get();
    EXPECT_EQ(data.TOString(), "{}");
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "could not be copied aside"));
    data.SetValue("PlayDaily", 1);
    // The text on disk is the only copy left, so saving stays refused although the new game in
    // memory is small and valid.
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(store->GetString("_Kestova_GameData.dat"), deep);
}

TEST_F(GameDataHelperTest, NormaliseAndWriteWalkAnyDepthWithoutRecursion) {
    Json root = Json::array();
    Json* inner = &root;
    // Reading "next" creates a null member, which the following emplace_back turns into an array.
    // Objects and arrays alternate: 200,000 objects and as many arrays under the root, 400,001
    // levels, far too deep for one function call per level.
    for (int i = 0; i < 200'000; ++i) inner = &inner->emplace_back(Json::object({{"n", 1}}))["next"];
    *inner = Json::array({2, std::numeric_limits<double>::infinity()});
    SavedValue::Normalise(root);
    const Json* at = &root[0];
    for (int i = 0; i < 200'000; ++i) {
        ASSERT_TRUE((*at)["n"].is_number_float()) << i;
        // Each step enters the first element of "next"; the last one stops at "next" itself, the
        // innermost [2, infinity] array.
        at = i + 1 < 200'000 ? &(*at)["next"][0] : &(*at)["next"];
    }
    EXPECT_TRUE((*at)[0].is_number_float());
    EXPECT_TRUE((*at)[1].is_null());

    const std::string text = SavedValue::Write(root);
    // The opening bracket and two rounds, 1 + 14 + 1 + 14, make the 30 characters compared.
    EXPECT_EQ(text.substr(0, 30), "[{\"n\":1,\"next\":[{\"n\":1,\"next\":");
    // The innermost value, then a closing bracket for each of the 400,000 open ones.
    EXPECT_EQ(text.find("[2,null]"), text.size() - 400'008);
    // The tail is 200,000 braces, 199,999 brackets around the objects and the root's own bracket.
    EXPECT_EQ(text.find_first_not_of("}]", text.size() - 400'000), std::string::npos);
    // "[", each object's `{"n":1,"next":` and "}", the brackets around all but the last "next", "[2,null]", "]".
    EXPECT_EQ(text.size(), 1u + 200'000u * (14 + 1) + 199'999u * 2 + 8 + 1);

    // Saving it is refused, not a crash, and the copy on disk stays.
    auto& data = GameDataHelper::Get();
    data.SetValue("PlayDaily", 1);
    ASSERT_TRUE(data.Save());
    // The tree is moved in rather than copied, so root must not be read after this.
    data.SetValue("deep", std::move(root));
    engine::ScopedLogCapture logs;
    EXPECT_FALSE(data.Save());
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "deeper than a saved game may be"));
    EXPECT_EQ(store_->GetString("_Kestova_GameData.dat"), "{\"PlayDaily\":1}");
}

TEST_F(GameDataHelperTest, PlayerPrefsStoresBase64AndReadsBadEntriesAsEmpty) {
    PlayerPrefsHelper::SetString("PurchasingData", "{\"packages\":[]}");
    // The store holds the Base64 form, while the saved game above is kept as plain JSON text.
    EXPECT_EQ(store_->GetString("PurchasingData"), StringExtension::TOBase64("{\"packages\":[]}"));
    EXPECT_EQ(PlayerPrefsHelper::GetString("PurchasingData"), "{\"packages\":[]}");
    PlayerPrefsHelper::SetString("Empty", "");
    EXPECT_EQ(store_->GetString("Empty"), "");
    EXPECT_EQ(PlayerPrefsHelper::GetString("Empty"), "");
    EXPECT_EQ(PlayerPrefsHelper::GetString("Absent"), "");
    // Written straight to the store to get past the encoding that SetString would add.
    store_->SetString("Bad", "not base64!");
    EXPECT_EQ(PlayerPrefsHelper::GetString("Bad"), "");
    // GetString answers "" for absent, empty and undecodable entries alike; TryGetString returns
    // no value for the undecodable one.
    EXPECT_FALSE(PlayerPrefsHelper::TryGetString("Bad").has_value());
}

}  // namespace
}  // namespace kestova
