// Base of the settings assets ("<Type>.asset"): one live record per loaded asset, shared by every caller.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/assets/Assets.h"
#include "framework/PlatformHelper.h"
#include "framework/SingletonClass.h"
#include "framework/TypeName.h"

namespace kestova {

// Fills `record` from its settings asset. Defined in framework/ConfigMapper.h and instantiated once per
// record type next to that type, so that callers of ScriptConfig need not parse JSON.
template <class T>
void FillConfigRecord(const engine::ConfigAsset& asset, T& record);

// The settings asset of that name, as the loader finds it; out of line, so that callers of ScriptConfig
// need not see the loader and its bundles.
std::shared_ptr<engine::ConfigAsset> FindConfigAsset(const std::string& fileName);

// The records made from settings assets, so that the same asset always gives the same object.
class ScriptConfigCache : public SingletonClass<ScriptConfigCache> {
public:
    template <class T>
    std::shared_ptr<T> For(const std::shared_ptr<engine::ConfigAsset>& asset) {
        const Key key{asset.get(), std::type_index(typeid(T))};
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.asset.lock() == asset && asset->IsAlive())
            return std::static_pointer_cast<T>(it->second.record);
        auto record = std::make_shared<T>();
        FillConfigRecord(*asset, *record);
        entries_[key] = Entry{asset, record};
        return record;
    }

private:
    using Key = std::pair<const engine::ConfigAsset*, std::type_index>;
    struct Entry {
        std::weak_ptr<engine::ConfigAsset> asset;
        std::shared_ptr<void> record;
    };
    std::map<Key, Entry> entries_;
};

template <class T>
class ScriptConfig {
public:
    // Null when no loaded bundle or built-in resource holds that asset.
    static std::shared_ptr<T> Get(const std::string& fileName) {
        auto asset = FindConfigAsset(fileName);
        if (!asset) return nullptr;
        return ScriptConfigCache::Get().For<T>(asset);
    }
    static std::string DefaultName() { return ShortTypeName<T>() + ".asset"; }
    static std::string PlatformName() { return PlatformHelper::GetRootPath() + "/" + DefaultName(); }
    static std::shared_ptr<T> GetDefault() { return Get(DefaultName()); }
    static std::shared_ptr<T> GetPlatformDefault() { return Get(PlatformName()); }
    // The platform asset, else the general one, else a fresh record.
    static std::shared_ptr<T> GetPlatformOrDefault() {
        if (auto found = GetPlatformDefault()) return found;
        if (auto found = GetDefault()) return found;
        return std::make_shared<T>();
    }
};

}  // namespace kestova
