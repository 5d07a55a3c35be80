#include "board/model/LevelFiles.h"

#include "engine/core/Log.h"

namespace kestova {

std::string LevelFileName(const std::string& levelType, int level) {
    return levelType + "/" + std::to_string(level) + ".json";
}

std::optional<LevelConfig> LoadLevel(const TextAssetSource& assets, const std::string& levelType, int level) {
    std::string name = LevelFileName(levelType, level);
    auto text = assets.FindText(name);
    if (!text) return std::nullopt;
    return LevelConfig::FromJson(*text, name);
}

bool IsPlayable(const LevelConfig& level, const SupportConfig& support, const std::string& levelName) {
    std::string why;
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
