/*
 * Decides which level names can be played, from a JSON asset listing modes and prefabs. FromJson
 * fills both lists; SupportedNames turns the prefab paths into a set of bare lower-case names, and
 * NamePasses checks a level's name against that set. Build the set once and pass it to each check.
 */
#include "board/model/SupportConfig.h"

#include <algorithm>

#include "board/model/JsonFields.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace kestova {

// Changes A to Z only and leaves other bytes alone, so UTF-8 text stays intact and the result does
// not depend on the locale.
std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string FileNameWithoutExtension(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The dot is sought in the file name alone, so a dot in a folder cannot cut the path. Only the
    // last extension goes: "a.b.prefab" gives "a.b".
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

std::optional<SupportConfig> SupportConfig::FromJson(std::string_view text, std::string_view assetName) {
    try {
        auto root = engine::ParseBoundedOrThrow(engine::JsonKind::Configuration, text);
        SupportConfig config;
        config.modes = json_fields::TextList(root, "modes", "");
        config.prefabs = json_fields::TextList(root, "prefabs", "");
        return config;
    } catch (const nlohmann::json::exception& e) {
        engine::LogError("Support configuration \"" + std::string(assetName) +
                         "\" is not valid JSON: " + e.what());
    } catch (const FieldError& e) {
        engine::LogError("Support configuration \"" + std::string(assetName) + "\" refused: " + e.what());
    }
    return std::nullopt;
}

bool SupportConfig::HasMode(std::string_view mode) const {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

std::unordered_set<std::string> SupportConfig::SupportedNames() const {
    std::unordered_set<std::string> names;
    for (const auto& prefab : prefabs) names.insert(ToLowerAscii(FileNameWithoutExtension(prefab)));
    return names;
}

// An empty name, three fixed names and those starting with "center" pass without being listed. The
// rest need an entry in `supported`, which must already be lower-case, since only `name` is
// lowered here.
bool SupportConfig::NamePasses(std::string_view name, const std::unordered_set<std::string>& supported) {
    if (name.empty()) return true;
    std::string lower = ToLowerAscii(name);
    if (lower == "grassland" || lower == "frame" || lower == "random") return true;
    if (lower.starts_with("center")) return true;
    return supported.count(lower) > 0;
}

}  // namespace kestova
