// The saved game: one JSON object read and written by group and key, stored only by Save.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/SavedValue.h"
#include "framework/SingletonClass.h"

namespace kestova {

class GameDataHelper : public SingletonClass<GameDataHelper> {
public:
    static constexpr const char* _playData = "_Kestova_GameData.dat";
    static constexpr const char* _dataId = "_dataId";

    // The shared store: reads the key-value entry.
    GameDataHelper();
    // A detached store from text ("" gives an empty object).
    explicit GameDataHelper(std::string_view content);
    ~GameDataHelper();

    // The whole saved game; kept behind a pointer so this header needs only the JSON declarations.
    Json& jsonValue() { return *data_; }
    const Json& jsonValue() const { return *data_; }

    using SingletonClass<GameDataHelper>::Get;
    static std::unique_ptr<GameDataHelper> Get(std::string_view content);

    // Re-reads the entry; unsaved changes are lost. A broken entry is logged, copied to a
    // side key and replaced by an empty saved game in memory.
    void Reload();
    std::string TOString() const;
    // Writes the entry and flushes the store; false (logged) when it could not.
    bool Save();
    // False when this store came from text that was not a JSON object; such a store
    // refuses to Save so it cannot replace good progress.
    bool valid() const { return valid_; }

    std::string GetPlayerId();
    void UpdatePlayerId(const std::string& id);

    Json GetValue(const std::string& id, const Json& defaultValue) const;
    void SetValue(const std::string& id, Json value);
    void ClearValue(const std::string& id);

    Json GetGroupValue(const std::string& group, const std::string& id, const Json& defaultValue) const;
    void SetGroupValue(const std::string& group, const std::string& id, Json value);
    void ClearValue(const std::string& group, const std::string& id);

    Json GetGroup2Value(const std::string& group1, const std::string& group2, const std::string& id,
                        const Json& defaultValue) const;
    Json GetGroup2Value(const std::string& group1, const std::string& group2) const;
    void SetGroup2Value(const std::string& group1, const std::string& group2, const std::string& id,
                        Json value);

    bool HasValue(const std::vector<std::string>& path) const;

    std::vector<std::string> GetAskedPlayers() const;
    void AppendAskedPlayers(const std::vector<std::string>& players);

    static Json getValue(const Json& object, const std::string& id, const Json& defaultValue);
    static void setValue(Json& object, const std::string& id, Json value);
    static void clearValue(Json& object, const std::string& id);

private:
    // The object under `key` in `parent`, created when missing; nullptr (logged) when the
    // key holds something that is not an object.
    static Json* GroupFor(Json& parent, const std::string& key);
    void Adopt(std::string_view text, bool keepSideCopy);

    std::unique_ptr<Json> data_;
    bool valid_ = true;
};

}  // namespace kestova
