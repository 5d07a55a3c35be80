// Reads level files and the support configuration through an asset source.
#pragma once

#include <optional>
#include <string>

#include "board/model/LevelConfig.h"
#include "board/model/SupportConfig.h"
#include "board/model/TextAssetSource.h"

namespace kestova {

// "Normals/7.json" for level 7.
std::string LevelFileName(const std::string& levelType, int level);

// The level record, or none when no asset has that name or the file is refused (logged).
std::optional<LevelConfig> LoadLevel(const TextAssetSource& assets, const std::string& levelType, int level);

// A level file from outside the shipped content (a path given on a command line), read whole; none
// (logged) when it cannot be read, is larger than a level file may be or is no level.
std::optional<LevelConfig> ReadLevelFile(const std::string& path);

// Whether the level can be played: its mode gives it moves or time above 0 and every name it uses
// is supported. A level that cannot is a logged error naming `levelName`.
bool IsPlayable(const LevelConfig& level, const SupportConfig& support, const std::string& levelName);

// The shipped support configuration; none (logged) when it is missing or broken.
std::optional<SupportConfig> LoadSupportConfig(const TextAssetSource& assets);

}  // namespace kestova
