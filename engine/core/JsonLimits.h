// Size and nesting bounds for every JSON the game reads from outside, and the parse that keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Where a JSON text comes from; each kind has its own bounds (table in engine/README.md).
enum class JsonKind {
    LevelFile,      // a level's board, goals and spawn tables
    Template,       // object templates (".prefab")
    Table,          // content JSON assets, bundle manifests and bundle indexes
    Configuration,  // configuration records: assets, cached copies, the support list
    Localization,   // one language's text table
    SavedGame,      // the saved game, its back-end copy and the stored records beside it
    BackendReply,   // JSON bodies the back-end or the asset gateway answers
};

struct JsonLimit {
    const char* name;      // as logs name the kind: "level file"
    std::size_t maxBytes;  // longest accepted text
    int maxDepth;          // arrays and objects inside one another; a bare value is depth 0
};

const JsonLimit& LimitOf(JsonKind kind);

enum class JsonRefusal { None, TooLarge, TooDeep, Malformed };

// Why a text was refused; `refusal` is None when it passed.
struct JsonCheck {
    JsonRefusal refusal = JsonRefusal::None;
    std::string reason;   // for logs: "20000000 bytes, more than the 4194304 a level file may hold"
    std::size_t at = 0;   // the byte where reading stopped (the text's length when it passed the scan)
    bool ok() const { return refusal == JsonRefusal::None; }
};

// Size and depth only, without building anything: one pass that stops at the first bracket past
// the depth bound, so deep or unterminated input is turned away before the parser sees it.
JsonCheck CheckJsonBounds(JsonKind kind, std::string_view text);

// The parsed text, or a discarded value with `check` (when given) saying why, malformed text too.
nlohmann::json ParseBounded(JsonKind kind, std::string_view text, JsonCheck* check = nullptr);
nlohmann::ordered_json ParseBoundedOrdered(JsonKind kind, std::string_view text, JsonCheck* check = nullptr);
// As ParseBounded, for callers that catch nlohmann::json::exception: every refusal throws one.
nlohmann::json ParseBoundedOrThrow(JsonKind kind, std::string_view text);

}  // namespace engine
