/*
 * Decides which sales can be offered, turns them into running-sale records and derives values for
 * the event records. Back-end and local sales share one test of popup, version and level; back-end
 * sales add a date window, local ones a purchase check.
 */
#include "framework/SaleConfigs.h"

#include "framework/ConfigEnvironment.h"
#include "framework/ConfigMapper.h"
#include "framework/FileHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LoaderHelper.h"

namespace kestova {

namespace {

// Every test an offered sale shares: its popup is loaded, the app version and the level fit.
bool SaleFits(const std::string& prefab, const std::string& minVersion, const std::string& maxVersion,
              int level) {
    // The level bound is inclusive: a sale with level 20 fits from level 20 on.
    return LoaderHelper::Get().IsAssetInMemory(prefab) && VersionText::IsAppWithin(minVersion, maxVersion) &&
           ConfigEnvironment::Get().CurrentLevel() >= level;
}

}  // namespace

engine::TimeSpan SaleGroupConfig::GetTimeSpan() const {
    return expired_time - ConfigEnvironment::Get().Now();
}

bool SaleItemConfig::IsStart() const {
    if (!SaleFits(prefab, minVersion, maxVersion, level)) return false;
    auto from = ConfigDate::Parse(start);
    auto until = ConfigDate::Parse(end);
    if (!from || !until) return false;
    const auto now = ConfigEnvironment::Get().Now();
    // The start moment is included and the end moment excluded, so back-to-back sales do not
    // overlap.
    return (now - *from).ticks >= 0 && (now - *until).ticks < 0;
}

std::optional<SaleGroupConfig> SaleItemConfig::ToSaleGroupConfig() const {
    auto until = ConfigDate::Parse(end);
    if (!until) return std::nullopt;
    SaleGroupConfig sale;
    sale.identifier = identifier;
    sale.prefab = prefab;
    sale.expired_time = *until;
    // A back-end sale has a single offer, so it becomes a list of one element, the same shape a
    // local sale has.
    sale.saleGroupItemConfigs = std::make_shared<std::vector<SaleGroupItemConfig>>(
        1, SaleGroupItemConfig{purchasing, package, content});
    return sale;
}

bool LocalSaleItemConfig::IsSupport() const {
    // The saved purchase is looked up only for once-only sales. Only a stored boolean true blocks
    // the sale; a value of another kind reads as false.
    if (once_sale && SavedValue::ToBool(GameDataHelper::Get().GetGroup2Value("SpecialSales", identifier,
                                                                             "Purchasing", false)))
        return false;
    return SaleFits(prefab, minVersion, maxVersion, level);
}

SaleGroupConfig LocalSaleItemConfig::ToSaleGroupConfig(engine::DateTime expired_time) const {
    // Copies the pointer, not the list, so a change to the items shows in the config record as
    // well.
    return SaleGroupConfig{identifier, prefab, expired_time, saleGroupItemConfigs};
}

std::vector<LocalSaleItemConfig> LocalSaleConfig::GetLocalSales() {
    auto config = GetPlatformOrDefault();
    std::vector<LocalSaleItemConfig> sales;
    // The returned records are copies, but each still shares its item list with the loaded config.
    for (const auto& item : config->localSaleItemConfigs)
        if (item.IsSupport()) sales.push_back(item);
    return sales;
}

std::string BehaveConfig::GetContinueWinStartTime() const {
    return ContinueWinStartTime.empty() ? "2019-10-28" : ContinueWinStartTime;
}

std::string BehaveConfig::GetActivityCollectStartTime() const {
    return ActivityCollectStartTime.empty() ? "2019-10-30" : ActivityCollectStartTime;
}

std::string BuildThemeConfig::icon() const {
    // "Art/Prefabs/Sofa/x.prefab" gives the folder "Art/Prefabs/Sofa", then "Art/Sprites/Sofa",
    // and finally "Art/Sprites/Sofa/Icons/x.png".
    const auto slash = theme_prefab.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : theme_prefab.substr(0, slash);
    // Replaces every occurrence in the folder; the file name is left alone. Both words have 7
    // letters, so at + 7 resumes just after the replacement.
    for (size_t at = folder.find("Prefabs"); at != std::string::npos; at = folder.find("Prefabs", at + 7))
        folder.replace(at, 7, "Sprites");
    const std::string file = "Icons/" +
                             FileHelper::GetFileNameWithoutExtension(
                                 slash == std::string::npos ? theme_prefab : theme_prefab.substr(slash + 1)) +
                             ".png";
    return folder.empty() ? file : folder + "/" + file;
}

std::vector<ThemeConfig> BuildActivityConfig::Themes(const std::string& room_id,
                                                     const std::string& id) const {
    std::vector<ThemeConfig> themes;
    if (room_id != "room_apartment") return themes;
    // Several items may match one object; they are returned in config order.
    for (const auto& item : buildItemConfigs)
        if (item.object_id == id)
            themes.push_back(ThemeConfig{item.id(), item.icon(), item.theme_prefab, item.style, item.number});
    return themes;
}

// Explicit instantiations emit the filling code for the header's three ScriptConfig records in
// this translation unit.
template void FillConfigRecord<LocalSaleConfig>(const engine::ConfigAsset&, LocalSaleConfig&);
template void FillConfigRecord<BehaveConfig>(const engine::ConfigAsset&, BehaveConfig&);
template void FillConfigRecord<BuildActivityConfig>(const engine::ConfigAsset&, BuildActivityConfig&);

}  // namespace kestova
