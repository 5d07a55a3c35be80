/*
 * Tests purchases from the click to the saved grant: each payment must be delivered once, whatever
 * the store answers and wherever the game stops. A purchase is first recorded as pending, the
 * store's completion then goes to the handlers from front to back, and the one that takes it
 * grants the package and writes a ledger entry before the transaction is confirmed. Restart drops
 * the cached objects but keeps the saved game and the store's transaction file, which is how a new
 * launch is imitated. Several tests break one link of this chain, and the last one kills a child
 * process at named points.
 */
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/PurchaseWiring.h"
#include "economy/EconomyHooks.h"
#include "economy/PackageString.h"
#include "economy/PurchasingData.h"
#include "economy/PurchasingDelivery.h"
#include "economy/TamberPurchasingConfig.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/KeyValueStore.h"
#include "framework/PlatformKeyValueStore.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/PurchaseWidgets.h"

namespace kestova {
namespace {

using engine::PayOutcome;
using engine::PurchaseFailureReason;

// The products differ in how many offers sell them: cash and pack have one in the store
// configuration, twice has two, bank is sold only as a bank tier, and unsold by nothing. The
// recovery test depends on these differences.
const char* kPurchasesCatalogue = R"({"Stores": [0], "infos": [
    {"id": "cash", "productType": 0, "localizedPrice": 1.99},
    {"id": "pack", "productType": 0, "localizedPrice": 4.99},
    {"id": "bank", "productType": 0, "localizedPrice": 2.99},
    {"id": "twice", "productType": 0, "localizedPrice": 0.99},
    {"id": "unsold", "productType": 0, "localizedPrice": 0.5}]})";
const char* kStore = R"({"Packages": [
    {"Prefab": "store_item_small", "PurchasingId": "cash", "VisableInOut": true,
     "Package": {"title": "title_cash", "icon": "", "boosters": [{"booster": "booster_money", "number": 100, "minute": 0}]}},
    {"Prefab": "store_item_big", "PurchasingId": "pack", "VisableInOut": true,
     "Package": {"title": "title_pack", "icon": "", "boosters": [{"booster": "booster_money", "number": 500, "minute": 0},
                                                              {"booster": "booster_shovel", "number": 2, "minute": 0}]}},
    {"Prefab": "store_item_small", "PurchasingId": "twice", "VisableInOut": true,
     "Package": {"title": "a", "icon": "", "boosters": [{"booster": "booster_money", "number": 1, "minute": 0}]}},
    {"Prefab": "store_item_small", "PurchasingId": "twice", "VisableInOut": false,
     "Package": {"title": "b", "icon": "", "boosters": [{"booster": "booster_money", "number": 2, "minute": 0}]}}]})";
// The bank's limits of 300 and 1000 leave room for the 400 used by the recovery test.
const char* kPurchasesSafe = R"({"Configs": [{"MiddleCoins": 300, "FullCoins": 1000, "id": "bank"}]})";

// The title matches the store's cash offer, so Money(100) describes the same content as that
// offer, and other amounts can be told apart from it.
BoosterPackageConfig Money(int64_t n) { return {"title_cash", "", {{"booster_money", n, 0}}}; }
// The item carries its own package text, so a test can buy a product with content that differs
// from the configured offer.
PurchasingItem Item(const std::string& id, int64_t money) { return {id, KestovaHelper::PackageConfigToString(Money(money))}; }

class PurchasesTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle("purchases.assetbundle", {{"tamberpurchasingconfig.asset", kPurchasesCatalogue},
                                             {"storeconfig.asset", kStore},
                                             {"safeconfig.asset", kPurchasesSafe}});
        // The path stays the same for the whole test, so a store created later reads what an
        // earlier one wrote.
        txFile_ = (dataFolder() / "transactions.json").string();
    }
    void TearDown() override {
        TamberPurchasingHelper::Dispose();
        EconomyScreensTest::TearDown();
    }

    // One start of the game: the service wired, the store started and answered.
    TamberPurchasingHelper& Start(std::function<void(engine::SimulatedStore&)> script = {}) {
        // The helper is a single shared object; one left from an earlier start would keep its
        // handlers and subscriptions, so it goes first.
        if (TamberPurchasingHelper::Exists()) TamberPurchasingHelper::Dispose();
        auto& helper = TamberPurchasingHelper::Get();
        auto store = std::make_unique<engine::SimulatedStore>(txFile_);
        store->prices = {{"cash", {"$1.99", "USD"}}, {"pack", {"$4.99", "USD"}}, {"bank", {"$2.99", "USD"}},
                         {"twice", {"$0.99", "USD"}}, {"unsold", {"$0.50", "USD"}}};
        // The script runs before the store is handed over and initialized, so it can also change
        // how initialization itself goes.
        if (script) script(*store);
        helper.SetStore(std::move(store));
        EconomyHooks::Get().showReceivedBox = [this](const BoosterPackageConfig& p, float,
                                                     std::function<void()>) { boxes.push_back(p); };
        InstallPurchases();
        // Subscribed before Initialize, so events from purchases that the store delivers again at
        // startup are counted as well.
        helper.onPurchasing.Subscribe(helper, [this] { ++purchasing; });
        helper.onPurchased.Subscribe(helper, [this] { ++purchased; });
        helper.FailureReasonChanged.Subscribe(helper, [this](PurchaseFailureReason r) { failures.push_back(r); });
        helper.Initialize();
        // Gives the store time to answer and to deliver unfinished purchases before a test looks
        // at the result.
        Run(0.1);
        return helper;
    }
    // The next start reads the disk again.
    TamberPurchasingHelper& Restart(std::function<void(engine::SimulatedStore&)> script = {}) {
        // All three keep state in memory; leaving one in place would let a test pass on values
        // that were never saved.
        TamberPurchasingHelper::Dispose();
        GameDataHelper::Dispose();
        PurchasingData::Dispose();
        return Start(std::move(script));
    }
    // A new install: empty saved game, no pending purchases, no transactions at the store.
    void Fresh() {
        TamberPurchasingHelper::Dispose();
        auto memory = std::make_unique<MemoryKeyValueStore>();
        // The raw pointer is taken before ownership moves, and lets a test read the saved text
        // without going through the game data.
        store_ = memory.get();
        PlayerPrefsHelper::SetStore(std::move(memory));
        GameDataHelper::Dispose();
        PurchasingData::Dispose();
        // The store's file has to go as well, or its old transactions would appear in a game that
        // never made them.
        std::filesystem::remove(txFile_);
    }
    engine::SimulatedStore& store() { return *TamberPurchasingHelper::Get().store(); }
    int64_t money() { return inventory()->GetBoosterNumber("booster_money"); }
    // A game without purchases yields an empty array, so callers can take its size without
    // checking first.
    Json ledger() { return data().GetValue(KestovaHelper::kPurchasingCompleted, Json::array()); }
    // Counts the purchases that were started and have neither been delivered nor dropped yet.
    size_t pending() { return PurchasingData::Get().packages.size(); }
    void Buy(const PurchasingItem& item) { TamberPurchasingHelper::Get().OnPurchaseClicked(item); }

    std::string txFile_;
    std::vector<BoosterPackageConfig> boxes;
    std::vector<PurchaseFailureReason> failures;
    int purchasing = 0;
    int purchased = 0;
};

TEST_F(PurchasesTest, EachAnswerOfTheStoreGrantsOnceOrNothing) {
    struct Case {
        const char* what;
        engine::ScriptedPurchase answer;
        int64_t money;
        size_t ledger;
        std::vector<PurchaseFailureReason> failures;
    };
    const Case cases[] = {
        {"paid", {PayOutcome::Pay}, 100, 1, {}},
        {"cancelled", {PayOutcome::Cancel}, 0, 0, {PurchaseFailureReason::UserCancelled}},
        {"declined", {PayOutcome::Fail, 0, PurchaseFailureReason::PaymentDeclined}, 0, 0,
         {PurchaseFailureReason::PaymentDeclined}},
        {"delivered twice", {PayOutcome::PayTwice}, 100, 1, {}},
        {"paid after a delay", {PayOutcome::Pay, 3.0}, 100, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        failures.clear();
        purchasing = purchased = 0;
        // The single scripted answer serves the one purchase of this case.
        Start([&](engine::SimulatedStore& s) { s.script.push_back(c.answer); });
        Buy(Item("cash", 100));
        EXPECT_EQ(pending(), 1u) << "recorded before the store answers";
        EXPECT_EQ(purchasing, 1);
        // With a delay of 3 s this stops at 1.5 s, before the answer; with no delay it runs for no
        // time at all.
        Run(c.answer.delay / 2);
        if (c.answer.delay > 0) {
            EXPECT_EQ(money(), 0) << "nothing before the store answers";
            EXPECT_EQ(purchased, 0);
        }
        Run(c.answer.delay + 0.1);
        // The payment delivered twice must still give 100 and one ledger entry, the same as the
        // one delivered once.
        EXPECT_EQ(money(), c.money);
        EXPECT_EQ(ledger().size(), c.ledger);
        EXPECT_EQ(failures, c.failures);
        for (auto reason : failures)
            EXPECT_STREQ(KestovaHelper::PurchaseFailureMessage(reason),
                         reason == PurchaseFailureReason::UserCancelled ? "message_user_cancelled" : "message_purchase_faild");
        // Cancelled and declined purchases must clear their pending record too, or it could be
        // matched with a later purchase of the same product.
        EXPECT_EQ(pending(), 0u);
        EXPECT_TRUE(store().unfinished().empty());
        // At least once, not exactly once: this check leaves room for a second completion to raise
        // the event again.
        EXPECT_GE(purchased, 1);
        // What the game holds in memory is what the next start reads.
        const std::string disk = store_->GetString(GameDataHelper::_playData);
        // A cancelled purchase may leave nothing saved at all, so empty text counts as an empty
        // ledger and is not parsed.
        EXPECT_EQ(disk.empty() ? 0u : OnDisk().value(KestovaHelper::kPurchasingCompleted, Json::array()).size(),
                  c.ledger);
    }
}

TEST_F(PurchasesTest, LedgerRecordsTheConfiguredPriceAndSumsIt) {
    Start();
    Buy(Item("cash", 100));
    Buy(Item("pack", 500));
    Run(0.1);
    ASSERT_EQ(ledger().size(), 2u);
    EXPECT_EQ(ledger()[0]["id"], "cash");
    // The ledger keeps a plain number, not the store's "$1.99", because the sum below has to parse
    // it.
    EXPECT_EQ(ledger()[0]["priceString"], "1.99");
    EXPECT_NE(ledger()[0]["transactionID"], ledger()[1]["transactionID"]);
    // The entry holds the package that was bought, with its "title_cash", and not the configured
    // offer for "pack".
    EXPECT_EQ(ledger()[1]["package"], KestovaHelper::PackageConfigToString(Money(500)));
    // 1.99 + 4.99 = 6.98.
    EXPECT_EQ(KestovaHelper::GetPurchasingPrice(), "6.98");
    // Of these entries only "2.5" counts: "1,5" uses a comma, and the bare number 3 is not an
    // object with a price.
    data().SetValue(KestovaHelper::kPurchasingCompleted,
                    Json::array({Json{{"priceString", "1,5"}}, Json{{"priceString", "2.5"}}, Json(3)}));
    EXPECT_EQ(KestovaHelper::GetPurchasingPrice(), "2.5") << "a price that is not invariant text counts 0";
}

TEST_F(PurchasesTest, TwoPurchasesOfOneProductAreBothDeliveredLaterRecordFirst) {
    Start([](engine::SimulatedStore& s) {
        s.script.push_back({PayOutcome::Pay, 1.0});
        s.script.push_back({PayOutcome::Pay, 2.0});
    });
    // Both purchases are pending for one product. A completion names only the product, so the
    // amounts 10 and 20 reveal which record each one took.
    Buy(Item("cash", 10));
    Buy(Item("cash", 20));
    Run(1.05);
    EXPECT_EQ(money(), 20) << "the first completion takes the later record";
    // The second answer is due at 2.0 s and the clock is now at 2.1 s, so the remaining record of
    // 10 brings the total to 30.
    Run(1.05);
    EXPECT_EQ(money(), 30);
    EXPECT_EQ(ledger().size(), 2u);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(PurchasesTest, StoreThatIsNotReadyOrLacksTheProductRecordsNothing) {
    engine::ScopedLogCapture logs;
    // Initialization fails, so the click below has to be refused before anything is recorded.
    Start([](engine::SimulatedStore& s) { s.failInitialization = engine::InitializationFailureReason::AppNotKnown; });
    EXPECT_FALSE(TamberPurchasingHelper::Get().IsInited());
    Buy(Item("cash", 100));
    Run(0.1);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(purchasing, 0) << "no loading popup when the store is not there";

    Restart();
    // This store is ready but does not know the product: the purchase begins and ends at once,
    // leaving no pending record.
    Buy(Item("not_in_the_store", 100));
    Run(0.1);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(purchasing, 1);
    EXPECT_EQ(purchased, 1) << "the loading popup closes again";
    EXPECT_TRUE(ledger().empty());
}

TEST_F(PurchasesTest, PricesReadDotsUntilTheStoreSendsThem) {
    // The store becomes ready without its prices, which arrive only when SendPrices is called.
    Start([](engine::SimulatedStore& s) { s.latePrices = true; });
    auto config = TamberPurchasingConfig::Shipped();
    EXPECT_EQ(config->GetLocalizedPriceString("cash"), "...");
    EXPECT_EQ(config->GetCountryCode(), "Unknow");
    store().SendPrices();
    EXPECT_EQ(config->GetLocalizedPriceString("cash"), "$1.99");
    EXPECT_EQ(config->GetCountryCode(), "USD");
    // This form has no currency sign, and a product missing from the catalogue reads as "0".
    EXPECT_EQ(config->GetLocalizedPrice("pack"), "4.99");
    EXPECT_EQ(config->GetLocalizedPrice("nothing"), "0");
    // The ladder of prices: unsold 0.5 < twice 0.99 < cash 1.99 < bank 2.99 < pack 4.99.
    EXPECT_EQ(config->GetId("nothing", 1), "unsold");
    // The second argument is a number of steps along the price order. Steps beyond either end stop
    // at the cheapest or dearest product, a product that is not listed starts below the cheapest,
    // and an empty catalogue gives empty text.
    EXPECT_EQ(config->GetId("cash", 1), "bank");
    EXPECT_EQ(config->GetId("cash", -9), "unsold");
    EXPECT_EQ(config->GetId("cash", 9), "pack");
    EXPECT_EQ(TamberPurchasingConfig{}.GetId("cash", 1), "");
}

TEST_F(PurchasesTest, PriceLabelMadeBeforeTheStoreIsReadyShowsThePriceOnceItIs) {
    auto& button = world_->Create("buy_btn");
    auto& text = world_->Create("Text", button).AddComponent<engine::ui::Text>();
    auto& price = button.AddComponent<PurchasingPriceUI>();
    InstallPurchases();
    // The store has not been started yet, so the label can only show dots.
    price.OnStart("cash");
    EXPECT_EQ(text.text(), "...");
    Run(0.1);
    EXPECT_EQ(text.text(), "...");
    // Start disposes of a helper that already exists and sets up a new one, so the label has to
    // get its price from a helper made after it.
    Start();
    EXPECT_EQ(text.text(), "$1.99");
}

TEST_F(PurchasesTest, CompletionWithoutAReadablePendingPackageDeliversTheOneOfferOfItsProduct) {
    struct Case {
        const char* what;
        std::string product;
        std::optional<std::string> package;  // nothing: no pending entry at all
        int64_t money;
        std::string ledgerPackage;
    };
    // The same content as the store's cash offer, so the ledger text can be compared exactly.
    const std::string cashPackage = KestovaHelper::PackageConfigToString(
        {"title_cash", "", {{"booster_money", 100, 0}}});
    // In the third row the added "x" spoils the length of the Base64 text, so it cannot be
    // decoded; had it been read, the grant would be 5 and not 100. Two offers for one product are
    // ambiguous and grant nothing, as does having none, yet those purchases are still recorded
    // with an empty package.
    const Case cases[] = {
        {"no pending entry", "cash", std::nullopt, 100, cashPackage},
        {"not Base64", "cash", "%%%", 100, cashPackage},
        {"an entry with a bad number", "cash", KestovaHelper::PackageConfigToString(Money(5)) + "x", 100, cashPackage},
        {"a bank tier with the bank's content", "bank", std::nullopt, 400,
         KestovaHelper::PackageConfigToString({"safe", "", {{"booster_money", 400, 0}}})},
        {"two offers sell it", "twice", std::nullopt, 0, ""},
        {"no offer sells it", "unsold", std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Start();
        // Above the tier's 300 and below its 1000, so the bank's content is exactly 400.
        data().SetGroupValue("Safe", "Number", 400);
        Buy({c.product, c.package.value_or("")});
        auto& entries = PurchasingData::Get().packages;
        // Removes the record between the click and the store's answer, which is the only moment
        // when it exists and has not been used.
        if (!c.package) entries.clear();
        Run(0.1);
        EXPECT_EQ(money(), c.money);
        ASSERT_EQ(ledger().size(), 1u);
        EXPECT_EQ(ledger()[0]["package"], c.ledgerPackage);
        // Confirmed even where nothing could be granted, so the store does not deliver the
        // purchase again at each start.
        EXPECT_TRUE(store().unfinished().empty());
        EXPECT_EQ(pending(), 0u);
    }
}

TEST_F(PurchasesTest, ThrowingHandlerLeavesTheGameAsItWasAndTheNextOneDelivers) {
    engine::ScopedLogCapture logs;
    auto& helper = Start();
    int owner = 0;
    // Insert puts this handler ahead of the general delivery. It writes a ledger entry and a value
    // and then throws, so both changes have to be undone before the next handler is asked.
    helper.Insert({&owner, "throws", [this](const std::string& t, const PurchasingItem& item) -> bool {
                       KestovaHelper::SavePurchasing(t, item);
                       data().SetValue("half_done", true);
                       throw std::runtime_error("broken screen");
                   }});
    Buy(Item("cash", 100));
    Run(0.1);
    EXPECT_FALSE(data().HasValue({"half_done"}));
    // One entry, from the general delivery; a second would mean that the failed handler's entry
    // had stayed.
    EXPECT_EQ(ledger().size(), 1u);
    EXPECT_EQ(money(), 100);
    EXPECT_GE(logs.Count(engine::LogType::Error), 1);
}

TEST_F(PurchasesTest, PurchaseNoHandlerTakesStaysPendingAndUnconfirmed) {
    auto& helper = Start();
    // Removes the general delivery too, so no handler is left to take the completion.
    helper.Clear();
    Buy(Item("cash", 100));
    Run(0.1);
    EXPECT_EQ(money(), 0);
    // The pending record and the unconfirmed transaction must both remain: the first knows the
    // content, the second makes the store deliver again.
    EXPECT_EQ(pending(), 1u);
    EXPECT_EQ(store().unfinished().size(), 1u);
    // The next start, with the general delivery back, grants it.
    Restart();
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(pending(), 0u);
    EXPECT_TRUE(store().unfinished().empty());
}

TEST_F(PurchasesTest, HandlersAreKeptOnceAndAskedFrontFirst) {
    auto& helper = Start();
    std::vector<std::string> asked;
    int a = 0, b = 0;
    // Makes a handler that notes its name and returns false, which passes the purchase on to the
    // next one.
    auto declines = [&asked](std::string name) {
        return [&asked, name](const std::string&, const PurchasingItem&) {
            asked.push_back(name);
            return false;
        };
    };
    helper.Insert({&a, "bank", declines("a")});
    // Has the same owner and name as the handler before it, so it is not added and the first one
    // stays.
    helper.Insert({&a, "bank", declines("a again")});
    helper.Insert({&b, "bank", declines("b")});
    // Removal needs both owner and name to match; b is registered as "bank", so nothing goes.
    helper.Remove(&b, "sale");
    // The two added handlers and the general delivery.
    EXPECT_EQ(helper.handlers().size(), 3u);
    Buy(Item("cash", 100));
    Run(0.1);
    // b was inserted last and is asked first.
    EXPECT_EQ(asked, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(money(), 100) << "the general delivery, last, takes it";
}

TEST_F(PurchasesTest, UnfinishedPurchaseArrivesOnceAtTheNextStart) {
    Start([](engine::SimulatedStore& s) {
        s.script.push_back({PayOutcome::Pay});
        s.script.push_back({PayOutcome::Cancel});
        // The third purchase is left unfinished, as if the game had stopped before it could be
        // delivered.
        s.script.push_back({PayOutcome::LeaveUnfinished});
    });
    Buy(Item("cash", 100));
    Run(0.1);
    Buy(Item("pack", 500));
    Run(0.1);
    Buy(Item("cash", 7));
    Run(0.1);
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(store().unfinished().size(), 1u);
    Restart();
    // 100 from the first purchase plus 7 from the unfinished one. The 7 comes from the pending
    // record, since the configured offer would give 100.
    EXPECT_EQ(money(), 107);
    EXPECT_EQ(ledger().size(), 2u);
    Restart();
    EXPECT_EQ(money(), 107) << "confirmed: not delivered a third time";
}

// The store's own file lost or damaged between two purchases: the next purchase is still a new one.
TEST_F(PurchasesTest, PurchaseAfterTheStoresTransactionFileIsLostIsGrantedOnce) {
    // One loss removes the file and the other leaves JSON that breaks off in the middle; the store
    // has to start again from both.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> losses = {
        {"deleted", [](const std::string& file) { std::filesystem::remove(file); }},
        {"damaged",
         [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "{\"unfinished\": [{"; }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        Fresh();
        Start();
        Buy(Item("cash", 100));
        Run(0.1);
        ASSERT_EQ(money(), 100);
        lose(txFile_);
        // The saved game still has the first purchase in its ledger while the store has forgotten
        // it. If the new transaction were taken for the recorded one, the money would stay at 100.
        Restart();
        Buy(Item("cash", 100));
        Run(0.1);
        EXPECT_EQ(money(), 200);
        EXPECT_EQ(ledger().size(), 2u);
        Restart();
        EXPECT_EQ(money(), 200);
    }
}

// An id in the ledger under another product is not this purchase delivered again.
TEST_F(PurchasesTest, LedgerEntryOfAnotherProductWithTheSameIdDoesNotHoldBackTheGrant) {
    Start([](engine::SimulatedStore& s) { s.script.push_back({PayOutcome::LeaveUnfinished}); });
    Buy(Item("cash", 100));
    Run(0.1);
    ASSERT_EQ(store().unfinished().size(), 1u);
    const std::string id = store().unfinished().front().id;
    // Replaces the ledger with an entry that has this transaction's id but belongs to "pack", so a
    // comparison of ids alone would withhold the grant.
    data().SetValue(KestovaHelper::kPurchasingCompleted,
                    Json::array({Json{{"transactionID", id}, {"id", "pack"}, {"package", ""}}}));
    // Restart reads the game data again from storage, so the altered ledger has to be saved first.
    data().Save();
    engine::ScopedLogCapture logs;
    Restart();
    EXPECT_EQ(money(), 100);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "shares its id with a recorded purchase of \"pack\""));
    EXPECT_TRUE(store().unfinished().empty());
    Restart();
    EXPECT_EQ(money(), 100) << "its own entry now holds it back";
}

TEST_F(PurchasesTest, UnreadablePendingRecordStartsEmptyAndDropsEntriesWithoutIdOrPackage) {
    engine::ScopedLogCapture logs;
    PlayerPrefsHelper::SetString("PurchasingData",
                                 R"({"packages":[{"id":"cash","package":"x"},{"id":"pack"},{"package":"y"},7]})");
    // Of the four entries only the first has both an id and a package; the others are dropped
    // without losing it.
    EXPECT_EQ(PurchasingData::Get().packages, (std::vector<PurchasingItem>{{"cash", "x"}}));
    // Get keeps the loaded record, so it has to be disposed of before changed text can be read.
    PurchasingData::Dispose();
    PlayerPrefsHelper::SetString("PurchasingData", "{\"packages\":[");
    EXPECT_TRUE(PurchasingData::Get().packages.empty());
    // The unreadable text is copied under a second key and also left in place, so starting empty
    // does not destroy it.
    EXPECT_EQ(PlayerPrefsHelper::GetRaw("PurchasingData.corrupt"), PlayerPrefsHelper::GetRaw("PurchasingData"));
}

// A store whose commits can fail: set values wait for Save, and a kill loses what waits.
class CommitStore : public KeyValueStore {
public:
    bool fail = false;
    std::string GetString(const std::string& key) override {
        // Waiting values win over committed ones, so the game reads its own writes before they are
        // saved.
        if (auto it = pending_.find(key); it != pending_.end()) return it->second;
        auto it = disk_.find(key);
        return it == disk_.end() ? std::string() : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override { pending_[key] = value; }
    bool HasKey(const std::string& key) override { return pending_.count(key) || disk_.count(key); }
    // Deletes from both maps at once, so unlike a set value a deletion does not wait for Save and
    // is not undone by Kill.
    void DeleteKey(const std::string& key) override {
        pending_.erase(key);
        disk_.erase(key);
    }
    bool Save() override {
        // A failed save keeps the waiting values, so a later Save can still commit them.
        if (fail) return false;
        for (auto& [k, v] : pending_) disk_[k] = v;
        pending_.clear();
        return true;
    }
    void Kill() { pending_.clear(); }

private:
    std::map<std::string, std::string> disk_, pending_;
};

TEST_F(PurchasesTest, PurchaseWhoseSaveFailsStaysUnconfirmedEvenWhenDeliveredAgain) {
    // With PayTwice the second delivery finds the purchase in the ledger in memory. That must not
    // be enough to confirm it, because the ledger has not reached the disk.
    for (PayOutcome outcome : {PayOutcome::Pay, PayOutcome::PayTwice}) {
        SCOPED_TRACE(outcome == PayOutcome::Pay ? "once" : "twice");
        Fresh();
        auto owned = std::make_unique<CommitStore>();
        // Kept to switch failures on and off after ownership has moved; it stays valid because
        // Restart does not replace the store.
        CommitStore* disk = owned.get();
        PlayerPrefsHelper::SetStore(std::move(owned));
        Start([outcome](engine::SimulatedStore& s) { s.script.push_back({outcome, 1.0}); });
        Buy(Item("cash", 100));
        // Switched on after the click and before the answer at 1.0 s, so it is the save made with
        // the grant that fails.
        disk->fail = true;
        Run(1.1);
        EXPECT_EQ(money(), 100) << "granted in memory";
        EXPECT_EQ(store().unfinished().size(), 1u) << "not confirmed while unsaved";
        // Imitates the game ending before a save succeeded: the grant and its ledger entry are
        // lost together.
        disk->Kill();
        disk->fail = false;
        Restart();
        // The store still had the transaction and delivered it again, so the total is 100 and not
        // 200.
        EXPECT_EQ(money(), 100);
        EXPECT_EQ(ledger().size(), 1u);
        EXPECT_TRUE(store().unfinished().empty());
    }
}

// A start of the game in a child process on the SQLite file, killed where `point` is reached.
int KilledAt(const std::string& prefs, const std::function<void(std::function<void(std::string_view)>)>& run,
             const std::string& point) {
    // The child works on its own copy of memory, so the parent sees nothing of its changes except
    // what was written to files.
    const pid_t pid = fork();
    if (pid == 0) {
        // The database is opened after the fork because an SQLite connection must not be carried
        // from a parent into its child.
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(prefs));
        run([point](std::string_view reached) {
            // _exit ends the process without running destructors or exit handlers, so nothing gets
            // saved or flushed on the way out. The code 42 tells the parent that the point was
            // reached.
            if (reached == point) _exit(42);
        });
        // The point was never reached; the child must end here, or it would go on running the
        // remaining tests as a second copy.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 means that the child ended by a signal, for example after a crash, and so differs from
    // both exit codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PurchasesTest, KillAtAnyPointGrantsThePurchaseOnceAfterTheRestart) {
    struct Case {
        const char* point;
        int64_t money;
        size_t ledger;
    };
    // Before payment nothing is owed, so nothing may be granted. From "store.paid" on the 37 must
    // arrive, and at "purchase.committed" it is already saved, so the restart has to finish the
    // transaction without granting again.
    const Case cases[] = {
        {"store.paying", 0, 0},
        {"store.paid", 37, 1},
        {"purchase.delivering", 37, 1},
        {"purchase.committed", 37, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // Each case gets its own database and, through the removal below, an empty store file, so
        // no purchase passes from one case to the next.
        const std::string prefs = (dataFolder() / ("prefs" + std::to_string(n++) + ".sqlite")).string();
        std::filesystem::remove(txFile_);
        const int code = KilledAt(
            prefs,
            [&](std::function<void(std::string_view)> hook) {
                // The store and the helper each announce their own points, so both need the hook;
                // the store gets it before it is initialized.
                auto& helper = Restart([hook](engine::SimulatedStore& s) { s.testHook = hook; });
                helper.testHook = hook;
                // Not the configured offer's 100: only the pending entry on disk knows of 37.
                Buy(Item("cash", 37));
                Run(0.1);
            },
            c.point);
        // Guards the checks that follow: a child that ran to the end would return 0, and the case
        // would not have tested a kill.
        ASSERT_EQ(code, 42) << "the child reached the kill point";
        // The parent opens the child's database only after the child is gone, and then starts the
        // game from it.
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(prefs));
        Restart();
        EXPECT_EQ(money(), c.money);
        EXPECT_EQ(ledger().size(), c.ledger);
        EXPECT_TRUE(store().unfinished().empty());
        // With the payment never made, a pending record may remain, so it is checked only for
        // purchases that were delivered.
        if (c.ledger) {
            EXPECT_EQ(pending(), 0u);
        }
        // Once more: nothing is granted a second time.
        Restart();
        EXPECT_EQ(money(), c.money);
        // The helper goes first and memory then replaces the database, so nothing done later
        // touches this case's file.
        TamberPurchasingHelper::Dispose();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    }
}

}  // namespace
}  // namespace kestova
