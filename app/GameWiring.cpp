#include "app/GameWiring.h"

#include "economy/EconomyWiring.h"
#include "economy/EventsWiring.h"
#include "economy/GoogleAdHelper.h"
#include "economy/PurchaseWiring.h"
#include "engine/platform/AdProvider.h"
#include "level/LevelWiring.h"
#include "meta/MetaWiring.h"
#include "social/sync/SyncWiring.h"

namespace kestova::app {

void InstallGame(engine::World& world, const TextAssetSource& levels) {
    InstallEconomy();
    StartPurchases();
    InstallEvents();
    auto& ads = GoogleAdHelper::Get();
    // In the window the viewer closes the advert.
    ads.provider().rewardedVideo().script.show = engine::AdScript::Show::ByViewer;
    if (!ads.provider().initialized()) ads.Initialize();
    // The road first: the rooms then replace its ways in and out of the level.
    InstallLevelRoad(world, levels);
    InstallMeta();
    InstallSync();
}

}  // namespace kestova::app
