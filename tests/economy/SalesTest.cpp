/*
 * Plays timed sale offers from start to finish: sales configured on the server, sales started
 * locally, the screen that shows both and the button that leads back to them. SetUp registers the
 * screen templates and points the client at a local test server. Each test then calls Connect,
 * which measures the server clock and loads the sale list. After that a test opens a sale, closes
 * or clicks the top scene, and reads the saved marks, the live list or the inventory. Advance
 * moves the clock by hours or minutes, while Run lets frames pass so that closing, paging and item
 * flights can finish.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/PurchaseWiring.h"
#include "economy/EconomyHooks.h"
#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SaleOffers.h"
#include "economy/SaleScene.h"
#include "economy/SpendingFlows.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/MySceneManager.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/support/backend/BackendTestServer.h"
#include "ui/PurchaseWidgets.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes. Dates stay plain text, which lets a test pass an unreadable one such as "June".
// Every server sale grants 300 booster_money, a figure the buying test relies on.
std::string ServerSale(const std::string& id, const std::string& product, const std::string& start,
                       const std::string& end) {
    return R"({"minVersion": "0.1", "maxVersion": "9.9", "level": 5, "identifier": ")" + id +
           R"(", "prefab": "page.prefab", "purchasing": ")" + product +
           R"(", "package": {"title": "x", "icon": "", "boosters": [{"booster": "booster_money", "number": 300, "minute": 0}]},
              "start": ")" + start + R"(", "end": ")" + end + R"(", "content": "c"})";
}

// One local sale lasting 30 minutes, which is where the countdown's "30:00" comes from. It grants
// 80 booster_money against the server sales' 300, so the balance shows which package was
// delivered.
const char* kLocalSales = R"({"localSaleItemConfigs": [
    {"style": "lives", "identifier": "local_lives", "level": 5, "minVersion": "0.1", "maxVersion": "9.9",
     "prefab": "page.prefab", "minute": 30, "once_sale": false,
     "saleGroupItemConfigs": [{"purchasing": "local_product", "content": "c",
        "package": {"title": "sale", "icon": "", "boosters": [{"booster": "booster_money", "number": 80, "minute": 0}]}}]}]})";

// The ids must match the "purchasing" names used in the sales above and the price table in
// Connect.
const char* kSalesCatalogue = R"({"Stores": [0], "infos": [
    {"id": "winter", "localizedPrice": 1.99}, {"id": "spring", "localizedPrice": 2.99},
    {"id": "local_product", "localizedPrice": 0.99}, {"id": "cash", "localizedPrice": 0.99}]})";

// The server's clock: 10 June 2024, 10:00.
const DateTime kServerNow = DateTime::FromParts(2024, 6, 10, 10, 0, 0, 0, engine::DateTimeKind::Utc);

// The screen builders and the reward box hook capture this fixture, so they are usable only while
// the test object lives.
class SalesTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle("sales.assetbundle", {{"localsaleconfig.asset", kLocalSales},
                                         {"tamberpurchasingconfig.asset", kSalesCatalogue},
                                         {"page.prefab", "{}"}});
        // The tests find these objects by path and use the results directly, so a renamed child
        // breaks them. Pages are added under Canvas/content, in the order they are shown.
        builders[SpecialSaleScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            Child(go, "Canvas/content");
            Child(go, "Canvas/buttons/btn_next").AddComponent<engine::ui::Button>();
            Child(go, "Canvas/buttons/btn_previous").AddComponent<engine::ui::Button>();
            Child(go, "Canvas/Close").AddComponent<engine::ui::Button>();
        };
        // One sale page. Pages reads the sale's identifier from the component on the card, and the
        // buying tests click card/buy.
        builders["page.prefab"] = [this](engine::GameObject& go) {
            Child(go, "time").AddComponent<engine::ui::Text>();
            Child(go, "time").AddComponent<UIRemainLabel>();
            auto& card = Child(go, "card");
            card.AddComponent<SpecialSaleUI>();
            Child(card, "buy").AddComponent<engine::ui::Button>();
            Child(card, "buy/Text").AddComponent<engine::ui::Text>();
        };
        // Level 20 is above the level 5 named by the server sales and the local one alike.
        ConfigEnvironment::Get().currentLevel = [] { return 20; };
        LocalConfig addresses;
        addresses.SyncTimeServer = server_.Service("synctime");
        addresses.GameConfigServer = server_.Service("gameconfig");
        ApiHelper::Get().UseSettings(addresses);
        // Hours in the tests count from this moment: advancing 13 hours from 10:00 gives 23:00.
        server_.SetServerTicks(kServerNow.ticks);
    }
    // The purchasing helper is global and owns this test's simulated store, so it is disposed of
    // before the base takes down the fixture it was built on.
    void TearDown() override {
        TamberPurchasingHelper::Dispose();
        EconomyScreensTest::TearDown();
    }
    // The client measures the server's clock and downloads its configuration over real HTTP.
    void Connect(const std::vector<std::string>& sales) {
        // Joins the sales with commas; with no sales the result is the valid configuration
        // {"sales": []}.
        std::string list;
        for (const auto& s : sales) list += (list.empty() ? "" : ",") + s;
        server_.SetGameConfig("{\"sales\": [" + list + "]}");
        InstallPurchases();
        auto& helper = TamberPurchasingHelper::Get();
        // The helper takes ownership of the store, so the prices are filled in through store()
        // afterwards, but still before Initialize.
        helper.SetStore(std::make_unique<engine::SimulatedStore>(dataFolder() / "tx.json"));
        helper.store()->prices = {{"winter", {"$1.99", "USD"}}, {"spring", {"$2.99", "USD"}},
                                  {"local_product", {"$0.99", "USD"}}};
        helper.Initialize();
        // Stands in for the reward box: it shows nothing and keeps the callback, so a test decides
        // when the player taps by calling dismiss.
        EconomyHooks::Get().showReceivedBox = [this](const BoosterPackageConfig&, float,
                                                     std::function<void()> pressed) {
            dismiss = std::move(pressed);
        };
        ServerHelper::Get().Initialize();
        // The replies arrive over real HTTP, so the limit is eight seconds of real time, not of
        // the world's clock. The loop waits for a connection and a configuration whose sale list
        // is empty exactly when the requested one is. With sales expected, a configuration without
        // any keeps it waiting; after Connect({}) an empty one is enough.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!(ServerHelper::Get().IsConnect() && ServerHelper::Get().Config() &&
                 !ServerHelper::Get().Config()->sales.empty() == !sales.empty()) &&
               std::chrono::steady_clock::now() < end) {
            // Stepping the world lets the client handle replies, and the short sleep leaves the
            // server time to answer.
            world_->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ASSERT_TRUE(ServerHelper::Get().IsConnect());
    }
    // Null when no scene is open and also when the top one is of another type, such as the store.
    SpecialSaleScene* Top() { return dynamic_cast<SpecialSaleScene*>(MySceneManager::GetDefault().GetTopScene()); }
    // Returns the identifiers in child order, which is page order. Inactive objects are searched
    // too, because pages other than the current one are switched off.
    std::vector<std::string> Pages(SpecialSaleScene& scene) {
        std::vector<std::string> ids;
        for (auto* page : scene.transform().Find("Canvas/content")->children())
            ids.push_back(page->gameObject().GetComponentInChildren<SpecialSaleUI>(true)->identifier);
        return ids;
    }
    // Closes whatever scene is on top, sale or not, then gives the closing a tenth of a second to
    // finish.
    void CloseTop() {
        MySceneManager::GetDefault().Close(MySceneManager::GetDefault().GetTopScene());
        Run(0.1);
    }
    // A mark that was never written reads as false, so a sale without any record counts as
    // unmarked.
    bool Marked(const std::string& id, const char* key) {
        return SavedValue::ToBool(data().GetGroup2Value("SpecialSales", id, key, Json(false)));
    }
    // Moves the device clock, and with it the server clock.
    void Advance(TimeSpan span) { world_->clock().Advance(span); }

    testing::BackendTestServer server_;
    // Empty until a reward box has been requested, so check it before calling.
    std::function<void()> dismiss;
};

// Only two of the five can run at 10:00 on 10 June: "ended" stopped on the 9th, "bad_date" has no
// readable start, and "local_lives" carries the identifier of the local sale. "spring" began an
// hour earlier, at 09:00.
TEST_F(SalesTest, EachRunningServerSalePopsUpOnceInConfiguredOrder) {
    EXPECT_FALSE(KestovaHelper3::OpenSaleScene()) << "no server clock yet";
    Connect({ServerSale("ended", "winter", "2024-06-01", "2024-06-09"),
             ServerSale("winter", "winter", "2024-06-01", "2024-06-30"),
             ServerSale("bad_date", "winter", "June", "2024-06-30"),
             ServerSale("local_lives", "winter", "2024-06-01", "2024-06-30"),
             ServerSale("spring", "spring", "2024-06-10 09:00", "2024-06-20")});
    ASSERT_TRUE(KestovaHelper3::OpenSaleScene());
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Pages(*Top()), (std::vector<std::string>{"winter"}));
    // Read before the screen is closed: the mark is saved on opening, so a sale counts as shown
    // even if the game stops there.
    EXPECT_TRUE(OnDisk()["SpecialSales"]["winter"]["Showed"].get<bool>());
    CloseTop();
    // "winter" now carries its mark, so the next one in configured order gets its turn.
    ASSERT_TRUE(KestovaHelper3::OpenSaleScene());
    EXPECT_EQ(Pages(*Top()), (std::vector<std::string>{"spring"}));
    CloseTop();
    EXPECT_FALSE(KestovaHelper3::OpenSaleScene());
    // Both shown ones stay behind the sale button, local ones first.
    const auto live = KestovaHelper3::GetSales();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].identifier, "winter");
}

// The limit counts dates, not elapsed hours. A sale started on day D at 23:00 still blocks at
// 23:30 on D + 1, 24.5 hours later, yet a new one may start at 00:06 on D + 2, only 25.1 hours
// after the first.
TEST_F(SalesTest, LocalSaleStartsAtMostOnceInTwoCalendarDays) {
    Connect({});
    Advance(TimeSpan::FromHours(13));  // day D, 23:00
    int closed = 0;
    ASSERT_TRUE(KestovaHelper3::OpenLocalSale([&] { ++closed; }));
    EXPECT_FALSE(KestovaHelper3::OpenLocalSale({})) << "one is live";
    CloseTop();
    EXPECT_EQ(closed, 1) << "closing runs the action at once";
    Advance(TimeSpan::FromHours(1));  // D + 1, 00:00: the first has ended
    // The 30 minutes ran out at 23:30, so the refusal that follows comes from the date rule and
    // not from a live sale.
    EXPECT_TRUE(KestovaHelper3::GetLocalScale().empty());
    EXPECT_FALSE(KestovaHelper3::OpenLocalSale({}));
    Advance(TimeSpan::FromHours(23.5));  // D + 1, 23:30
    EXPECT_FALSE(KestovaHelper3::OpenLocalSale({}));
    Advance(TimeSpan::FromHours(0.6));  // D + 2, 00:06
    EXPECT_TRUE(KestovaHelper3::OpenLocalSale({}));
    // Unreadable dates mean nothing is live.
    data().SetGroupValue("local_sale", "sale_array", Json::array({Json{{"expired_time", "soon"}, {"identifier", "local_lives"}}}));
    // The stored list was just replaced, so the sale opened a moment ago is gone as well.
    // "local_lives" is a configured identifier, which leaves the date as the reason the entry is
    // ignored.
    EXPECT_TRUE(KestovaHelper3::GetLocalScale().empty());
}

TEST_F(SalesTest, ClosingTheStoreOpenedForMoneyMayStartALocalSale) {
    Connect({});
    AddStoreTemplate();
    // With a balance of 0, spending 1 fails, and that failure is what opens the store.
    inventory()->SetBooser("booster_money", 0);
    EXPECT_FALSE(KestovaHelper::UseBooster("booster_money", {}, 1));
    ASSERT_NE(TopStore(), nullptr);
    EXPECT_EQ(Top(), nullptr);
    // The store's close button needs time before it accepts a click; closeReady confirms that the
    // wait was long enough.
    Run(1.4);
    ASSERT_TRUE(TopStore() && TopStore()->closeReady());
    storeClose->Click();
    // No frames run between the click and this check, so the sale has to open within the store's
    // closing itself.
    ASSERT_NE(Top(), nullptr) << "a local sale may follow the store";
    EXPECT_EQ(KestovaHelper3::GetLocalScale().size(), 1u);
}

// A sale whose screen cannot open is neither reported nor recorded, so the caller goes on without it.
TEST_F(SalesTest, LocalSaleWhoseScreenCannotOpenAnswersFalseAndRecordsNothing) {
    Connect({});
    // Kept so that the same screen can be put back for the second attempt.
    const auto screen = builders[SpecialSaleScene::kPrefab];
    builders.erase(SpecialSaleScene::kPrefab);
    engine::ScopedLogCapture logs;
    EXPECT_FALSE(KestovaHelper3::OpenLocalSale({}));
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, SpecialSaleScene::kPrefab));
    EXPECT_TRUE(KestovaHelper3::GetLocalScale().empty());
    builders[SpecialSaleScene::kPrefab] = screen;
    // The clock has not moved to another day, so a recorded start would have blocked this attempt
    // under the two-day rule.
    EXPECT_TRUE(KestovaHelper3::OpenLocalSale({})) << "not held back by the sale that never showed";
}

TEST_F(SalesTest, SaleButtonCountsDownToTheEarliestEndAndThenHides) {
    Connect({ServerSale("winter", "winter", "2024-06-01", "2024-06-30")});
    auto& button = world_->Create("SaleButtonUI");
    button.AddComponent<engine::ui::Button>();
    auto& remain = world_->Create("RemainLabel", button);
    auto& text = remain.AddComponent<engine::ui::Text>();
    remain.AddComponent<UIRemainLabel>();
    // Added after the button and its label, so both exist when this component first looks for
    // them.
    auto& sale = button.AddComponent<SaleButtonUI>();
    Run(0.1);
    EXPECT_FALSE(button.activeSelf()) << "no sale has been shown";
    ASSERT_TRUE(KestovaHelper3::OpenLocalSale({}));
    CloseTop();
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(text.text(), "30:00");
    Advance(TimeSpan::FromMinutes(29));
    Run(1.0);
    EXPECT_EQ(text.text(), "01:00");
    // 31 minutes have now passed, beyond the local sale's 30.
    Advance(TimeSpan::FromMinutes(2));
    Run(1.0);
    EXPECT_FALSE(button.activeSelf()) << "the winter sale was never shown, so nothing is left";
    // An explicit refresh must not bring the hidden button back.
    sale.UpdateUI();
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(SalesTest, BuyingOnThePageOfTheSecondSaleMarksOnlyThatSale) {
    Connect({ServerSale("winter", "winter", "2024-06-01", "2024-06-30"),
             ServerSale("spring", "spring", "2024-06-01", "2024-06-30")});
    // Each call opens one unseen sale. Both are shown once so that ShowSaleScene has two pages to
    // put on one screen.
    ASSERT_TRUE(KestovaHelper3::OpenSaleScene());
    CloseTop();
    ASSERT_TRUE(KestovaHelper3::OpenSaleScene());
    CloseTop();
    KestovaHelper3::ShowSaleScene();
    SpecialSaleScene* scene = Top();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(Pages(*scene), (std::vector<std::string>{"winter", "spring"}));
    scene->transform().Find("Canvas/buttons/btn_next")->gameObject().GetComponent<engine::ui::Button>()->Click();
    // Leaves time for the page change; page() counts from zero, so 1 is the second sale.
    Run(0.6);
    EXPECT_EQ(scene->page(), 1);
    auto* page = scene->transform().Find("Canvas/content")->children()[1];
    EXPECT_TRUE(page->gameObject().activeSelf());
    EXPECT_FALSE(scene->transform().Find("Canvas/content")->children()[0]->gameObject().activeSelf());
    page->Find("card/buy")->gameObject().GetComponent<engine::ui::Button>()->Click();
    Run(0.1);
    EXPECT_TRUE(Marked("spring", "Purchasing"));
    EXPECT_FALSE(Marked("winter", "Purchasing"));
    // The reward box is never dismissed in this test, so the items are in the inventory before the
    // player taps.
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 300);
    EXPECT_TRUE(OnDisk()["SpecialSales"]["spring"]["Purchasing"].get<bool>()) << "the mark is saved with the grant";
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0) << "the screen closes first";
    ASSERT_EQ(KestovaHelper3::GetSales().size(), 1u);
}

TEST_F(SalesTest, LocalSaleBoughtRunsItsOpenersActionOnlyAfterTheItemsFlew) {
    Connect({});
    int closed = 0;
    ASSERT_TRUE(KestovaHelper3::OpenLocalSale([&] { ++closed; }));
    Top()->transform().Find("Canvas/content")->children()[0]->Find("card/buy")->gameObject()
        .GetComponent<engine::ui::Button>()->Click();
    Run(0.1);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
    // Closing because of a purchase holds the action back, whereas closing without buying runs it
    // at once.
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(dismiss);
    dismiss();
    // Time for the items to fly; the action follows them.
    Run(3.0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 80);
    EXPECT_TRUE(KestovaHelper3::GetLocalScale().empty()) << "bought: no longer live";
}

// The product is the same as the open sale's, but the request comes from outside its page with its
// own package. The player gets that package's 5, not the sale's 300, and the sale stays unmarked.
TEST_F(SalesTest, StorePurchaseWhileASaleIsOpenIsLeftToTheGeneralDelivery) {
    Connect({ServerSale("winter", "winter", "2024-06-01", "2024-06-30")});
    ASSERT_TRUE(KestovaHelper3::OpenSaleScene());
    TamberPurchasingHelper::Get().OnPurchaseClicked(
        {"winter", KestovaHelper::PackageConfigToString({"title_pack", "", {{"booster_money", 5, 0}}})});
    Run(0.1);
    EXPECT_FALSE(Marked("winter", "Purchasing"));
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 5);
}

}  // namespace
}  // namespace kestova
