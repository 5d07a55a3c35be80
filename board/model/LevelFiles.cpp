/*
 * Turns level files and the support configuration into records, answering with an empty optional
 * on failure. Asset text goes straight to the parser, while a file from disk first passes a size
 * check. IsPlayable is a separate step that loading does not run, so a level that loads may still
 * be unplayable.
 */
#include "board/model/LevelFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace kestova {

std::string LevelFileName(const std::string& levelType, int level) {
    return levelType + "/" + std::to_string(level) + ".json";
}

std::optional<LevelConfig> LoadLevel(const TextAssetSource& assets, const std::string& levelType, int level) {
    std::string name = LevelFileName(levelType, level);
    auto text = assets.FindText(name);
    // A missing level gives none without a log here, unlike a missing support configuration below.
    if (!text) return std::nullopt;
    return LevelConfig::FromJson(*text, name);
}

std::optional<LevelConfig> ReadLevelFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // The error must be tested before the size is used: on failure file_size returns the largest
    // uintmax_t instead of throwing.
    if (error || !in) {
        engine::LogError("Level file " + path + " cannot be read");
        return std::nullopt;
    }
    // A file too large to be a level is refused before any of it is read.
    if (const engine::JsonCheck check = engine::CheckJsonSize(engine::JsonKind::LevelFile, size); !check.ok()) {
        engine::LogError("Level file " + path + " is refused: " + check.reason);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<LevelConfig> level = LevelConfig::FromJson(text.str(), path);
    if (!level) engine::LogError("Level file " + path + " is refused");
    return level;
}

bool IsPlayable(const LevelConfig& level, const SupportConfig& support, const std::string& levelName) {
    std::string why;
    // A level that breaks both rules is logged for this one only, and IsSupportVersion is not
    // asked.
    if (level.ModeVaule <= 0) {
        why = "ModeVaule " + std::to_string(level.ModeVaule) + " leaves no move or time to play";
    } else if (!level.IsSupportVersion(support)) {
        why = "it uses a mode or a name this game does not support";
    }
    if (why.empty()) return true;
    engine::LogError("Level \"" + levelName + "\" refused: " + why);
    return false;
}

std::optional<SupportConfig> LoadSupportConfig(const TextAssetSource& assets) {
    auto text = assets.FindText(SupportConfig::kAssetName);
    if (!text) {
        engine::LogError("Support configuration \"" + std::string(SupportConfig::kAssetName) +
                         "\" is missing");
        return std::nullopt;
    }
    return SupportConfig::FromJson(*text, SupportConfig::kAssetName);
}

}  // namespace kestova
