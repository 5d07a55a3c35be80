/*
 * Checks the shipped store, bank and sale content against the code that reads it, working on the
 * real content directory. One test builds each screen and card template, looks up its parts and
 * requires that no error is logged on the way. The other parses the shipped catalogue into a set
 * of product ids, then gathers the ids that the store, bank and sale configs sell and looks each
 * one up in that set. Both run on the shared economy fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "economy/TamberPurchasingConfig.h"
#include "engine/core/Log.h"
#include "framework/ConfigMapper.h"
#include "framework/EconomyConfigs.h"
#include "framework/GeneralConfigs.h"
#include "framework/SaleConfigs.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/economy/TemplateParts.h"
#include "ui/PurchaseWidgets.h"

namespace kestova {
namespace {

using testing::EconomyScreensTest;

class ShippedOffersTest : public EconomyScreensTest {
protected:
    // Reads one shipped config file into a record of type T. A parse failure fails the test under
    // the file's name but still returns a default record, so callers carry on without touching an
    // empty optional. It has to be an EXPECT, because a fatal ASSERT cannot be used in a function
    // that returns a value.
    template <class T>
    T Shipped(const std::string& file) {
        std::ifstream in(ContentAssets::DefaultContentDir() / "bundles" / "config.assetbundle" / file);
        std::stringstream text;
        text << in.rdbuf();
        auto record = TryConfigFromText<T>(text.str(), file);
        EXPECT_TRUE(record) << file;
        return record.value_or(T{});
    }
};

// The store, sale and bank screens and their cards parse and carry every part their code looks up.
TEST_F(ShippedOffersTest, ShippedTemplatesHoldThePartsTheirScreensUse) {
    ContentAssets assets(ContentAssets::DefaultContentDir());
    ContentTemplates templates(assets);
    // Capturing has to start before the templates are instantiated, or errors logged while parsing
    // them would escape the count below.
    engine::ScopedLogCapture logs;
    const std::string content = "Canvas/CommonPopup/Scroll View/Viewport/Content";
    const std::string bg = "Canvas/CommonPopup/bg/";
    const std::vector<std::string> card = {"title", "cash_eara/icon", "buy_btn", "buy_btn/Text"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Scenes/StoreScene.prefab",
         {content + "/big", content + "/small", content + "/small/more_btn/icon", "Canvas/CommonPopup/Close",
          "Canvas/CommonPopup/Money", "Canvas/CommonPopup/title"}},
        {"store_item_small", card},
        {"store_item_big_1", card},
        {"store_item_big_2", card},
        {"store_item_big_3", card},
        {"Scenes/SafeScene.prefab",
         {bg + "bg_time/time", bg + "Cash/count", bg + "progress/on", bg + "help_btn", bg + "icon",
          bg + "progress/point_2/Text", bg + "progress/point_3/Text", bg + "desc", bg + "buy_btn",
          bg + "buy_btn/Text", bg + "Close"}},
        {"Scenes/SafeAnimationScene", {"Canvas/Background/safe_background", "Canvas/Background/safe_background/label"}},
        {"Scenes/SpecialSaleScene.prefab",
         {"Canvas/content", "Canvas/buttons/btn_next", "Canvas/buttons/btn_previous", "Canvas/Close"}},
        {"sale_page_winter.prefab", {"card/icon", "card/discount", "card/buy_btn"}},
        {"sale_page_lives.prefab", {"card/icon", "card/discount", "card/buy_btn"}},
    };
    testing::ExpectTemplateParts(templates, expected);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0);
    // Finding named parts does not prove that the widget itself was attached, so the component is
    // asked for as well.
    EXPECT_NE(templates.Instantiate("store_item_small", nullptr)->GetComponent<PurchasingStoreUI>(), nullptr);
    EXPECT_NE(templates.Instantiate("sale_page_lives.prefab", nullptr)->GetComponentInChildren<SpecialSaleUI>(), nullptr);
}

// Every product an offer sells is in the store's catalogue, and every store card has a template.
TEST_F(ShippedOffersTest, CatalogueHoldsEveryProductSold) {
    const auto catalogue = Shipped<TamberPurchasingConfig>("TamberPurchasingConfig.asset");
    std::set<std::string> ids;
    for (const auto& info : catalogue.infos) {
        EXPECT_GT(info.localizedPrice, 0) << info.id;
        // The set's insert reports false for an id it already holds, which is how a duplicate
        // shows up.
        EXPECT_TRUE(ids.insert(info.id).second) << "listed twice: " << info.id;
    }
    std::vector<std::string> sold;
    ContentAssets assets(ContentAssets::DefaultContentDir());
    // The loop binds to a data member of the returned record, which keeps the whole temporary
    // alive until the loop ends.
    for (const auto& entry : Shipped<StoreConfig>("StoreConfig.asset").Packages) {
        sold.push_back(entry.PurchasingId);
        // The config names the card without its extension, so it is added here before the lookup.
        EXPECT_TRUE(assets.FindText(entry.Prefab + ".prefab")) << entry.Prefab;
    }
    for (const auto& tier : Shipped<SafeConfig>("SafeConfig.asset").Configs) sold.push_back(tier.id);
    for (const auto& sale : Shipped<LocalSaleConfig>("LocalSaleConfig.asset").localSaleItemConfigs)
        for (const auto& offer : *sale.saleGroupItemConfigs) sold.push_back(offer.purchasing);
    for (const auto& sale : Shipped<ServerConfig>("server.json").sales) sold.push_back(sale.purchasing);
    // With nothing gathered, the loop below would pass without checking a single id.
    EXPECT_FALSE(sold.empty());
    for (const auto& id : sold) EXPECT_TRUE(ids.count(id)) << id;
}

}  // namespace
}  // namespace kestova
