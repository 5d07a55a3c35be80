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

// Far above what the shipped content and play write; engine/README.md gives the reasons.
constexpr JsonLimit LimitOf(JsonKind kind) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (kind) {
        case JsonKind::LevelFile:
            return {"level file", 4 * kMiB, 16};
        case JsonKind::Template:
            return {"template", 4 * kMiB, 256};
        case JsonKind::Table:
            return {"table", 8 * kMiB, 32};
        case JsonKind::Configuration:
            return {"configuration", 4 * kMiB, 32};
        case JsonKind::Localization:
            return {"localization table", 4 * kMiB, 8};
        case JsonKind::SavedGame:
            // Above the back-end's 8 MB request limit, so a copy too large to upload still loads.
            return {"saved game", 16 * kMiB, 128};
        case JsonKind::BackendReply:
            return {"back-end reply", 4 * kMiB, 32};
    }
    return {"JSON text", 0, 0};
}

enum class JsonRefusal { None, TooLarge, TooDeep, Malformed };

// Why a text was refused; `refusal` is None when it passed.
struct JsonCheck {
    JsonRefusal refusal = JsonRefusal::None;
    std::string reason;   // for logs: "20000000 bytes, more than the 4194304 a level file may hold"
    std::size_t at = 0;   // the byte where reading stopped (the text's length when it passed the scan)
    bool ok() const { return refusal == JsonRefusal::None; }
};

// Size only, for callers that know a file's length before reading it.
JsonCheck CheckJsonSize(JsonKind kind, std::size_t size);
// Size and depth only, without building anything: one pass that stops at the first bracket past
// the depth bound, so deep or unterminated input is turned away before the parser sees it.
JsonCheck CheckJsonBounds(JsonKind kind, std::string_view text);

// The parsed text, or a discarded value with `check` (when given) saying why, malformed text too.
nlohmann::json ParseBounded(JsonKind kind, std::string_view text, JsonCheck* check = nullptr);
nlohmann::ordered_json ParseBoundedOrdered(JsonKind kind, std::string_view text, JsonCheck* check = nullptr);
// As ParseBounded, for callers that catch nlohmann::json::exception: every refusal throws one.
nlohmann::json ParseBoundedOrThrow(JsonKind kind, std::string_view text);

}  // namespace engine
