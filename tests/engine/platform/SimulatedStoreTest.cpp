/*
 * Drives the simulated store through purchases and restarts, and checks which transactions reach
 * the listener and which remain unfinished. Each test makes a store on a file in its own temporary
 * folder, initializes it with a one-product catalogue, and pumps it before looking at the results.
 * The file is what links one store object to the next, so a restart is played by building a second
 * store on the same path.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "TempDir.h"

#include "engine/core/Log.h"
#include "engine/platform/SimulatedStore.h"

namespace engine {
namespace {

// Completes or keeps what it is told, and remembers what it saw.
struct Listener : StoreListener {
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    std::vector<std::string> delivered;
    std::vector<PurchaseFailureReason> failed;
    bool initialized = false;
    void OnInitializeFailed(InitializationFailureReason) override {}
    PurchaseProcessingResult ProcessPurchase(const Product& p) override {
        delivered.push_back(p.transactionID);
        return answer;
    }
    void OnPurchaseFailed(const Product&, PurchaseFailureReason r) override { failed.push_back(r); }
    void OnInitialized(StoreController&, ExtensionProvider&) override { initialized = true; }
};

std::vector<ProductDefinition> Catalogue() { return {{"gems", ProductType::Consumable, {}}}; }

TEST(SimulatedStoreTest, PaidTransactionsStayOnDiskUntilConfirmedAndArriveAgainAtTheNextStart) {
    TempDir folder;
    const auto file = folder.path() / "tx.json";
    Listener first;
    {
        SimulatedStore store(file);
        // The outcomes are used in order: the first purchase is paid and delivered, the second is
        // left without a delivery.
        store.script.push_back({PayOutcome::Pay});
        store.script.push_back({PayOutcome::LeaveUnfinished});
        store.Initialize(Catalogue(), first);
        store.Pump(0);
        ASSERT_TRUE(first.initialized);
        // Pending keeps the delivered transaction unfinished, so it has to be set before the
        // purchases are pumped.
        first.answer = PurchaseProcessingResult::Pending;
        store.InitiatePurchase(*store.WithID("gems"));
        store.InitiatePurchase(*store.WithID("gems"));
        store.Pump(0);
        ASSERT_EQ(first.delivered.size(), 1u);
        EXPECT_EQ(store.unfinished().size(), 2u) << "one kept pending, one never delivered";
    }
    Listener second;
    // The first store is already destroyed, so this one can know the two transactions only from
    // the file. Its listener answers Complete, which clears them.
    SimulatedStore again(file);
    again.Initialize(Catalogue(), second);
    again.Pump(0);
    ASSERT_EQ(second.delivered.size(), 2u);
    EXPECT_EQ(second.delivered.front(), first.delivered.front()) << "the same transaction again";
    EXPECT_NE(second.delivered.front(), second.delivered.back());
    EXPECT_TRUE(again.unfinished().empty()) << "completed this time";
    again.InitiatePurchase(*again.WithID("gems"));
    again.Pump(0);
    // Two redelivered ids and one new purchase make three; a reused id would shrink the set to
    // two.
    EXPECT_EQ(std::set<std::string>(second.delivered.begin(), second.delivered.end()).size(), 3u);
}

// A real store's ids never repeat; neither may ours when its file is lost.
TEST(SimulatedStoreTest, TransactionIdsStayUniqueWhenTheFileIsLost) {
    TempDir folder;
    const auto file = folder.path() / "tx.json";
    std::set<std::string> ids;
    for (int run = 0; run < 3; ++run) {
        // Removing a file that does not exist is no error, so the first run passes here too.
        std::filesystem::remove(file);
        Listener listener;
        SimulatedStore store(file);
        store.Initialize(Catalogue(), listener);
        store.Pump(0);
        store.InitiatePurchase(*store.WithID("gems"));
        store.InitiatePurchase(*store.WithID("gems"));
        store.Pump(0);
        ASSERT_EQ(listener.delivered.size(), 2u);
        // The set outlives the runs, and insert reports false for an id seen in this run or an
        // earlier one.
        for (const auto& id : listener.delivered) EXPECT_TRUE(ids.insert(id).second) << id;
    }
}

TEST(SimulatedStoreTest, BrokenTransactionFileIsMovedAsideAndAnUnwritableOneTakesNoPayment) {
    TempDir folder;
    const auto file = folder.path() / "tx.json";
    // The JSON stops inside the array. The temporary stream closes at the end of the statement, so
    // the text is on disk before the store reads it.
    std::ofstream(file) << "{\"next\": 4, \"unfinished\": [";
    ScopedLogCapture logs;
    {
        SimulatedStore store(file);
        EXPECT_TRUE(store.unfinished().empty());
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
        EXPECT_EQ(logs.Count(LogType::Error), 1);
    }
    // A folder in the file's place: nothing can be written, so the purchase fails unpaid.
    const auto blocked = folder.path() / "blocked";
    // The folder takes the name tx.json.tmp, and tx.json itself is absent.
    std::filesystem::create_directories(blocked / "tx.json.tmp");
    Listener listener;
    SimulatedStore store(blocked / "tx.json");
    store.Initialize(Catalogue(), listener);
    store.Pump(0);
    store.InitiatePurchase(*store.WithID("gems"));
    store.Pump(0);
    EXPECT_TRUE(listener.delivered.empty());
    EXPECT_EQ(listener.failed, (std::vector<PurchaseFailureReason>{PurchaseFailureReason::PurchasingUnavailable}));
    EXPECT_TRUE(store.unfinished().empty());
}

}  // namespace
}  // namespace engine
