/*
 * Loads key-to-text tables from JSON, looks texts up in them and fills numbered placeholders.
 * LanguageConfig decides the language, the language decides the file name, and the constructor
 * turns that file into an ordered list plus an index over it. Region tables are shared through
 * LocalizationCache until Clear, while tables read from a bundle list are built anew on each call.
 * LocalizedString and FormatLocalized give the same services to code that includes only the light
 * header.
 */
#include "framework/LocalizationHelper.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/ConfigMapper.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizedText.h"
#include "framework/PlatformHelper.h"
#include "framework/PlayerPrefsHelper.h"

namespace kestova {

namespace {
constexpr const char* kDefaultRegion = "NormalRegions";
constexpr const char* kEnglish = "English";
}  // namespace

LocalizationHelper::LocalizationHelper(const std::string& text, const std::string& source) {
    if (text.empty()) return;
    engine::JsonCheck check;
    auto json = engine::ParseBoundedOrdered(engine::JsonKind::Localization, text, &check);
    if (!check.ok() || !json.is_object()) {
        engine::LogError(source + ": a localization table must be one JSON object" +
                         (check.ok() ? std::string() : " (" + check.reason + ")") + "; the table is empty");
        valid_ = false;
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        std::optional<std::string> value;
        // A member that is not a string is still entered, without text, so Has is true for it
        // while Find gives nullopt.
        if (it.value().is_string()) value = it.value().get<std::string>();
        auto known = index_.find(it.key());
        if (known != index_.end()) {
            // A key that comes round again keeps its first place and takes the later text: a, b, a
            // leaves the order a, b with the second text for a.
            dictionarys[known->second].second = std::move(value);
            continue;
        }
        // The size before the append is the position of the new entry. index_ relies on these
        // positions, so entries of the public list must not be removed or reordered.
        index_.emplace(it.key(), dictionarys.size());
        dictionarys.emplace_back(it.key(), std::move(value));
    }
}

std::shared_ptr<LocalizationHelper> LocalizationHelper::Get(const std::string& path) {
    const std::string region = path.empty() ? kDefaultRegion : path;
    auto& cache = LocalizationCache::Get()._instances;
    // The cache key is the region without the language, so a table loaded in one language is
    // returned after a language change until Clear is called.
    if (auto it = cache.find(region); it != cache.end()) return it->second;

    auto& loader = LoaderHelper::Get();
    std::string name = region + "/" + LanguageConfig::LanguageInForce() + ".json";
    // With German in force and an empty path this tries NormalRegions/German.json, then
    // NormalRegions/English.json.
    if (!loader.IsAssetInMemory(name)) name = region + "/" + kEnglish + ".json";
    auto text = loader.GetAsset<engine::TextAsset>(name);
    if (!text) {
        engine::LogWarning("Missing '" + region + "/English.json', error in 'LocalizationHelper'");
        return std::make_shared<LocalizationHelper>();
    }
    auto table = std::make_shared<LocalizationHelper>(text->text(), name);
    // A broken table is not kept, so a corrected bundle is read on the next call.
    if (!table->valid()) return table;
    cache[region] = table;
    return table;
}

std::shared_ptr<LocalizationHelper> LocalizationHelper::Get(const std::vector<std::string>& assetbundles) {
    auto& loader = LoaderHelper::Get();
    auto text = loader.GetAsset<engine::TextAsset>(assetbundles, LanguageConfig::LanguageInForce() + ".json");
    if (!text) text = loader.GetAsset<engine::TextAsset>(assetbundles, std::string(kEnglish) + ".json");
    if (!text) return std::make_shared<LocalizationHelper>();
    return std::make_shared<LocalizationHelper>(text->text(), text->name());
}

void LocalizationHelper::Clear() {
    LocalizationCache::Get()._instances.clear();
}

std::optional<std::string> LocalizationHelper::Find(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return dictionarys[it->second].second;
}

std::string LocalizationHelper::GetString(const std::string& key, const std::string& defaultVault) const {
    if (key.empty()) return {};
    // A key that is present but has no text gives an empty string here; the default and the key
    // itself are used only for absent keys.
    if (auto it = index_.find(key); it != index_.end()) return dictionarys[it->second].second.value_or("");
    if (!defaultVault.empty()) return defaultVault;
    return key;
}

std::vector<std::string> LocalizationHelper::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(dictionarys.size());
    for (const auto& entry : dictionarys) keys.push_back(entry.first);
    return keys;
}

std::string LocalizationHelper::GetCultureInfo() const {
    engine::LogWarning("You need add key 'CultureInfo' in json file.");
    auto culture = Find("CultureInfo");
    return Has("CultureInfo") ? culture.value_or("") : "en-US";
}

std::string LocalizedString(const std::string& path, const std::string& key) {
    return LocalizationHelper::Get(path)->GetString(key, "");
}

std::string LocalizationHelper::Format(const std::string& format, const std::vector<std::string>& args) {
    return FormatLocalized(format, args);
}

// Makes one pass over the format, so braces inside an inserted argument are not expanded again.
// With the arguments 10 and 3, "{1} of {0}" gives "3 of 10", while "{2}", "{}" and "{x}" stay as
// written.
std::string FormatLocalized(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const auto close = format.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                // At most three digits are accepted, which keeps std::stoul within range.
                if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 4) {
                    const size_t n = std::stoul(digits);
                    if (n < args.size()) {
                        out += args[n];
                        // The loop increment then steps past the closing brace.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

std::string LanguageConfig::GetLanguageFile() const {
    std::string choice = PlatformHelper::GetLanguage();
    // Renames only the device language; a stored "Language" replaces the choice afterwards and
    // must already be a FileName from the list.
    if (choice == "Chinese") choice = "ChineseSimplified";
    if (PlayerPrefsHelper::Store().HasKey("Language")) choice = PlayerPrefsHelper::GetRaw("Language");
    // A stored choice that is not offered falls to English, not back to the device language.
    for (const auto& item : Configs)
        if (item.FileName == choice) return item.FileName;
    return kEnglish;
}

std::string LanguageConfig::LanguageInForce() {
    auto config = GetDefault();
    return config ? config->GetLanguageFile() : kEnglish;
}

template void FillConfigRecord<LanguageConfig>(const engine::ConfigAsset&, LanguageConfig&);

}  // namespace kestova
