/*
 * Keeps the saved game as one JSON object in memory: getters return copies, setters change memory
 * alone, and Save writes the text to the key-value store. Loading goes through Adopt, which starts
 * from an empty object and takes the parsed text only if it passes the bounds check and is an
 * object. valid_ links the two ends: it stays false for refused text that was not copied aside,
 * and Save then declines to write. Groups are nested objects, created on the first write to them.
 */
#include "framework/GameDataHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/JoinText.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/Guid.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/TextParse.h"

namespace kestova {

// data_ has to exist before Reload runs, because Reload assigns through it.
GameDataHelper::GameDataHelper() : data_(std::make_unique<Json>(Json::object())) {
    Reload();
}

GameDataHelper::GameDataHelper(std::string_view content) : data_(std::make_unique<Json>(Json::object())) {
    Adopt(content, false);
}

// Defined here because deleting the Json needs its full type, which the header does not include.
GameDataHelper::~GameDataHelper() = default;

std::unique_ptr<GameDataHelper> GameDataHelper::Get(std::string_view content) {
    return std::make_unique<GameDataHelper>(content);
}

void GameDataHelper::Reload() {
    valid_ = true;
    // Resetting first means a missing entry ends as an empty game that may be saved.
    jsonValue() = Json::object();
    KeyValueStore& store = PlayerPrefsHelper::Store();
    try {
        if (!store.HasKey(_playData)) return;
    } catch (const std::exception& e) {
        engine::LogError(std::string("Saved game: the store cannot be read: ") + e.what());
        return;
    }
    Adopt(PlayerPrefsHelper::GetRaw(_playData), true);
}

void GameDataHelper::Adopt(std::string_view text, bool keepSideCopy) {
    // Starting empty leaves a usable object behind on each early return below.
    jsonValue() = Json::object();
    valid_ = true;
    if (text.empty()) return;
    engine::JsonCheck check;
    Json parsed = engine::ParseBounded(engine::JsonKind::SavedGame, text, &check);
    // Text can parse well and still be refused: "[1,2]" is valid JSON but an array, and lookups by
    // key need an object.
    if (check.ok() && parsed.is_object()) {
        SavedValue::Normalise(parsed);
        jsonValue() = std::move(parsed);
        return;
    }
    valid_ = false;
    const std::string what = check.ok() ? "is not a JSON object" : "is refused (" + check.reason + ")";
    // Detached text came from the caller and not from the entry, so nothing is copied aside and
    // valid_ stays false.
    if (!keepSideCopy) {
        engine::LogError("Saved game text " + what + "; using an empty saved game");
        return;
    }
    try {
        const std::string side = PlayerPrefsHelper::KeepCopyAside(_playData, std::string(text));
        engine::LogError(engine::JoinText("Saved game \"", _playData, "\" ", what, "; kept a copy under \"",
                                          side, "\" and started with an empty saved game"));
        // The text is safe under its side key, so play may save over the entry.
        valid_ = true;
    } catch (const std::exception& e) {
        engine::LogError("Saved game " + what + " and could not be copied aside (" + e.what() +
                         "), so this run will not save over it");
    }
}

std::string GameDataHelper::TOString() const {
    return SavedValue::Write(jsonValue());
}

// Writes to the _playData entry whichever constructor was used, so saving a valid detached store
// replaces the shared saved game.
bool GameDataHelper::Save() {
    if (!valid_) {
        engine::LogError("Saved game: refusing to save a copy that came from broken text");
        return false;
    }
    const std::string text = TOString();
    // What the next start would refuse must not replace the copy on disk.
    if (const engine::JsonCheck check = engine::CheckJsonBounds(engine::JsonKind::SavedGame, text); !check.ok()) {
        engine::LogError("Saved game not written, the copy on disk is kept: " + check.reason);
        return false;
    }
    try {
        PlayerPrefsHelper::SetRaw(_playData, text);
        // SetRaw has already changed the entry by now, so a failed flush does not bring the old
        // text back in memory.
        if (PlayerPrefsHelper::Store().Save()) return true;
        engine::LogError("Saved game was kept in memory but could not be flushed to disk");
        return false;
    } catch (const std::exception& e) {
        engine::LogError(std::string("Saved game could not be written: ") + e.what());
        return false;
    }
}

std::string GameDataHelper::GetPlayerId() {
    // A new id lives in memory until Save; if that never happens, the next load without an id
    // makes a different one.
    if (!jsonValue().contains(_dataId)) jsonValue()[_dataId] = NewGuid();
    return SavedValue::AsText(jsonValue()[_dataId]).value_or(std::string());
}

void GameDataHelper::UpdatePlayerId(const std::string& id) {
    jsonValue().erase(_dataId);
    jsonValue()[_dataId] = id;
}

Json GameDataHelper::getValue(const Json& object, const std::string& id, const Json& defaultValue) {
    if (!object.is_object()) return defaultValue;
    auto it = object.find(id);
    // A stored null counts as present and is returned instead of the default.
    return it == object.end() ? defaultValue : *it;
}

void GameDataHelper::setValue(Json& object, const std::string& id, Json value) {
    // Loaded text is normalised the same way in Adopt. The assignment below needs an object, or a
    // null that it turns into one; other types throw.
    SavedValue::Normalise(value);
    object[id] = std::move(value);
}

void GameDataHelper::clearValue(Json& object, const std::string& id) {
    // Erasing by key throws on anything but an object.
    if (object.is_object()) object.erase(id);
}

// `parent` must be an object itself, which is why SetGroup2Value feeds the result of one call into
// the next. The pointer leads into `parent`, so use it before `parent` changes again.
Json* GameDataHelper::GroupFor(Json& parent, const std::string& key) {
    auto it = parent.find(key);
    if (it == parent.end()) return &(parent[key] = Json::object());
    if (it->is_object()) return &*it;
    engine::LogError("Saved game: \"" + key + "\" holds a " + it->type_name() +
                     ", not a group; the value was not written");
    return nullptr;
}

Json GameDataHelper::GetValue(const std::string& id, const Json& defaultValue) const {
    return getValue(jsonValue(), id, defaultValue);
}

void GameDataHelper::SetValue(const std::string& id, Json value) {
    setValue(jsonValue(), id, std::move(value));
}

void GameDataHelper::ClearValue(const std::string& id) {
    clearValue(jsonValue(), id);
}

Json GameDataHelper::GetGroupValue(const std::string& group, const std::string& id,
                                   const Json& defaultValue) const {
    auto it = jsonValue().find(group);
    // A plain value under `group` passes this test, and getValue then answers with the default.
    if (it == jsonValue().end()) return defaultValue;
    return getValue(*it, id, defaultValue);
}

void GameDataHelper::SetGroupValue(const std::string& group, const std::string& id, Json value) {
    if (Json* g = GroupFor(jsonValue(), group)) setValue(*g, id, std::move(value));
}

void GameDataHelper::ClearValue(const std::string& group, const std::string& id) {
    auto it = jsonValue().find(group);
    if (it != jsonValue().end()) clearValue(*it, id);
}

Json GameDataHelper::GetGroup2Value(const std::string& group1, const std::string& group2,
                                    const std::string& id, const Json& defaultValue) const {
    auto g1 = jsonValue().find(group1);
    if (g1 == jsonValue().end() || !g1->is_object()) return defaultValue;
    auto g2 = g1->find(group2);
    if (g2 == g1->end()) return defaultValue;
    return getValue(*g2, id, defaultValue);
}

// Returns whatever `group2` holds, group or plain value. Missing gives JSON null, so a stored null
// looks the same; HasValue tells them apart.
Json GameDataHelper::GetGroup2Value(const std::string& group1, const std::string& group2) const {
    auto g1 = jsonValue().find(group1);
    if (g1 == jsonValue().end() || !g1->is_object()) return Json(nullptr);
    return getValue(*g1, group2, Json(nullptr));
}

void GameDataHelper::SetGroup2Value(const std::string& group1, const std::string& group2,
                                    const std::string& id, Json value) {
    Json* g1 = GroupFor(jsonValue(), group1);
    // GroupFor has already logged the clash; the new value is dropped and the old one stays.
    if (!g1) return;
    if (Json* g2 = GroupFor(*g1, group2)) setValue(*g2, id, std::move(value));
}

// Goes one level down for each key: {"daily", "Asked"} needs an object "daily" that contains
// "Asked". An empty path is true.
bool GameDataHelper::HasValue(const std::vector<std::string>& path) const {
    const Json* current = &jsonValue();
    for (const auto& key : path) {
        if (!current->is_object()) return false;
        auto it = current->find(key);
        if (it == current->end()) return false;
        current = &*it;
    }
    return true;
}

std::vector<std::string> GameDataHelper::GetAskedPlayers() const {
    const Json v = GetGroupValue("daily", "Asked", Json(""));
    return text::SplitAll(SavedValue::AsText(v).value_or(std::string()), ',');
}

// Rewrites the whole list as one string: "a,b" plus "c" is stored as "a,b,c". Repeated players are
// kept, and a name must not contain a comma, since that is the separator.
void GameDataHelper::AppendAskedPlayers(const std::vector<std::string>& players) {
    auto list = GetAskedPlayers();
    list.insert(list.end(), players.begin(), players.end());
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) joined += ',';
        joined += list[i];
    }
    SetGroupValue("daily", "Asked", Json(joined));
}

}  // namespace kestova
