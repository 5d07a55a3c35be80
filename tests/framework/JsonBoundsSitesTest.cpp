/*
 * Runs the readers of outside JSON through one table and checks that each keeps the depth and
 * length limits of its kind. Each row wraps a reader in a function that tells whether the text was
 * accepted, so one loop can treat templates, assets, tables and records the same way. The loop
 * tries a text at the depth limit, one a level deeper and one a byte too long.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonDataDefinitions.h"
#include "tests/framework/MemoryStoreFixture.h"

namespace kestova {
namespace {

// A small record for the "stored record" row; its default of 0 shows that a text was refused,
// since accepted ones carry 4.
struct NoticeRecord : SingletonData<NoticeRecord> {
    // Doubles as the store key: the row saves its text under this name, and Get() loads it from
    // there.
    static constexpr const char* kTypeName = "NoticeData";
    int shown = 0;
};
// The JSON library finds this and from_json by argument-dependent lookup, so both must stay in the
// namespace of the record.
[[maybe_unused]] void to_json(nlohmann::json& j, const NoticeRecord& r) {
    j = {{"shown", r.shown}};
}
void from_json(const nlohmann::json& j, NoticeRecord& r) {
    r.shown = j.value("shown", 0);
}

// `{<head>"deep":[[...0...]]}`, `depth` arrays and objects deep in all.
std::string ObjectOfDepth(const std::string& head, int depth) {
    // The outer object is the first level, so depth 3 with an empty head gives {"deep":[[0]]}. The
    // depth must be at least 1, or the cast would wrap to a huge length.
    const auto inner = static_cast<std::size_t>(depth - 1);
    return "{" + head + "\"deep\":" + std::string(inner, '[') + "0" + std::string(inner, ']') + "}";
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The stored record row writes through the player preferences, hence the in-memory store.
class JsonBoundsSitesTest : public MemoryStoreFixture {};

// Each reader takes a text as deep as its kind allows and refuses one a level deeper (or one byte
// longer), with a logged error and its usual fallback.
TEST_F(JsonBoundsSitesTest, EveryReaderOfOutsideJsonKeepsItsKindsBounds) {
    struct Site {
        const char* what;
        engine::JsonKind kind;
        std::string head;  // members the reader needs before the deep one
        // Returns true when the text was accepted; the readers themselves signal refusal by no
        // value, a null pointer, an invalid object or a default record.
        std::function<bool(const std::string&)> reads;
    };
    const std::vector<Site> sites = {
        {"template", engine::JsonKind::Template, "\"name\":\"Piece\",",
         [](const std::string& t) { return engine::Template::Parse(t, "Piece.prefab").has_value(); }},
        {"template asset", engine::JsonKind::Template, "\"name\":\"Piece\",",
         [](const std::string& t) {
             return engine::MakeAsset(engine::AssetKind::Template, "Piece.prefab", Bytes(t)) != nullptr;
         }},
        {"table asset", engine::JsonKind::Table, "",
         [](const std::string& t) {
             return engine::MakeAsset(engine::AssetKind::Json, "Table.json", Bytes(t)) != nullptr;
         }},
        {"bundle manifest", engine::JsonKind::Table, "\"bundles\":[],",
         [](const std::string& t) {
             return engine::MakeAsset(engine::AssetKind::Manifest, "manifest.json", Bytes(t)) != nullptr;
         }},
        {"configuration asset", engine::JsonKind::Configuration, "",
         [](const std::string& t) {
             return engine::MakeAsset(engine::AssetKind::Config, "Normal.asset", Bytes(t)) != nullptr;
         }},
        {"configuration record", engine::JsonKind::Configuration, "\"sales\":[{}],",
         [](const std::string& t) { return ServerConfig::FromText(t, "server.json").sales.size() == 1; }},
        {"localization table", engine::JsonKind::Localization, "\"a\":\"b\",",
         [](const std::string& t) { return LocalizationHelper(t, "English.json").valid(); }},
        {"stored record", engine::JsonKind::SavedGame, "\"shown\":4,",
         [](const std::string& t) {
             // Drops the record of the previous text; otherwise Get() could return an instance
             // with 4 still in it and a refused text would look accepted.
             NoticeRecord::Dispose();
             PlayerPrefsHelper::SetString(NoticeRecord::kTypeName, t);
             return NoticeRecord::Get().shown == 4;
         }},
    };
    for (const auto& site : sites) {
        SCOPED_TRACE(site.what);
        const engine::JsonLimit& limit = engine::LimitOf(site.kind);
        EXPECT_TRUE(site.reads(ObjectOfDepth(site.head, limit.maxDepth)));
        {
            // The inner block ends this capture before the length check opens its own, so each
            // count covers a single refusal.
            engine::ScopedLogCapture logs;
            EXPECT_FALSE(site.reads(ObjectOfDepth(site.head, limit.maxDepth + 1)));
            EXPECT_GE(logs.Count(engine::LogType::Error), 1);
        }
        // Depth 2 is kept small, and spaces after the value are legal JSON, so the length alone
        // can cause the refusal.
        std::string longest = ObjectOfDepth(site.head, 2);
        longest.resize(limit.maxBytes + 1, ' ');
        engine::ScopedLogCapture logs;
        EXPECT_FALSE(site.reads(longest));
        EXPECT_GE(logs.Count(engine::LogType::Error), 1);
    }
    // The record is dropped so that it does not carry over into a later test.
    NoticeRecord::Dispose();
}

}  // namespace
}  // namespace kestova
