// One localization table of a region in the language in force, with English as the fallback.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ScriptConfig.h"
#include "framework/SingletonClass.h"

namespace kestova {

class LocalizationHelper {
public:
    // Key -> text in file order; a member that is not a JSON string has no text (nullopt).
    std::vector<std::pair<std::string, std::optional<std::string>>> dictionarys;

    LocalizationHelper() = default;
    // An empty text gives an empty table; text that is not a JSON object is logged with `source` and
    // gives an empty table as well.
    explicit LocalizationHelper(const std::string& text, const std::string& source = "table");

    // The cached table of a region ("" means "NormalRegions"); a missing file gives an empty table
    // that is not cached, so the next call tries again.
    static std::shared_ptr<LocalizationHelper> Get(const std::string& path = "");
    // A new, uncached table "<language>.json" (else "English.json") read from the given bundles.
    static std::shared_ptr<LocalizationHelper> Get(const std::vector<std::string>& assetbundles);
    static void Clear();

    // "" for an empty key; the table text ("" for a member without text); else the default when it is
    // not empty; else the key itself.
    std::string GetString(const std::string& key, const std::string& defaultVault = "") const;
    // The raw entry: nullopt when the key is absent or its member is not a string.
    std::optional<std::string> Find(const std::string& key) const;
    bool Has(const std::string& key) const { return index_.count(key) != 0; }
    std::vector<std::string> GetKeys() const;
    // False when the text it was built from was not a JSON object.
    bool valid() const { return valid_; }
    std::string GetCultureInfo() const;

    // "{0}", "{1}", ... replaced by the arguments in order.
    static std::string Format(const std::string& format, const std::vector<std::string>& args);

private:
    std::map<std::string, size_t> index_;
    bool valid_ = true;
};

// The tables loaded so far, by region.
class LocalizationCache : public SingletonClass<LocalizationCache> {
public:
    std::map<std::string, std::shared_ptr<LocalizationHelper>> _instances;
};

struct LanguageItemConfig {
    std::string Title;
    std::string FileName;

    template <class V>
    void Map(V& v) {
        v("Title", Title);
        v("FileName", FileName);
    }
};

// LanguageConfig.asset: the languages offered, in order.
struct LanguageConfig : ScriptConfig<LanguageConfig> {
    std::vector<LanguageItemConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }

    // The player's choice ("Language"), else the device language, when offered; else "English".
    std::string GetLanguageFile() const;
    // The language in force with the default asset (English when there is none).
    static std::string LanguageInForce();
};

}  // namespace kestova
