/*
 * Drives the store screen through its life: filling it from a catalogue, revealing hidden cards,
 * closing it by button and closing it through a delivered purchase. Each test writes its catalogue
 * first, then opens the store through the same call the game uses, and moves the clock to reach a
 * given point in the animations. Closing has two paths that must stay distinct, since the button
 * runs the caller's close action and a purchase does not.
 */
#include <gtest/gtest.h>

#include "app/PurchaseWiring.h"
#include "economy/EconomyHooks.h"
#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SpendingFlows.h"
#include "economy/StoreScene.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/PurchaseWidgets.h"

namespace kestova {
namespace {

// Builds the JSON for one catalogue entry. The title is derived from the id, so product a shows as
// t_a and tests can tell cards apart by their text. An entry that is not visible stays hidden
// until the more button is pressed.
std::string Entry(const std::string& prefab, const std::string& id, bool visible) {
    return R"({"Prefab": ")" + prefab + R"(", "PurchasingId": ")" + id + R"(", "VisableInOut": )" +
           (visible ? "true" : "false") +
           R"(, "Package": {"title": "t_)" + id + R"(", "icon": "", "boosters": [{"booster": "booster_money", "number": 10, "minute": 0}]}})";
}

class StoreSceneTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        AddStoreTemplate();
        for (const char* card : {"store_item_small", "store_item_big"})
            builders[card] = [this](engine::GameObject& go) {
                Child(go, "title").AddComponent<engine::ui::Text>();
                Child(go, "buy_btn").AddComponent<engine::ui::Button>();
                Child(go, "buy_btn/Text").AddComponent<engine::ui::Text>();
            };
    }
    // Joins the entries into the store's config, adding a comma only once the list has content.
    // Call it before Open.
    void Catalogue(const std::vector<std::string>& entries) {
        std::string list;
        for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
        LoadBundle("store.assetbundle", {{"storeconfig.asset", "{\"Packages\": [" + list + "]}"}});
    }
    // Purchases are installed before the store is shown. The result is null when no store came up,
    // so tests assert on it before use.
    StoreScene* Open(std::function<void()> onClosed) {
        InstallPurchases();
        KestovaHelper::ShowStore("booster_money", std::move(onClosed));
        return TopStore();
    }
    // Card titles per area, in order.
    std::vector<std::string> Cards(StoreScene& store, const std::string& area) {
        std::vector<std::string> out;
        auto* parent = store.transform().Find("Canvas/CommonPopup/Scroll View/Viewport/Content/" + area);
        for (auto* child : parent->children()) {
            if (!child->gameObject().IsAlive()) continue;
            auto* title = child->Find("title");
            out.push_back(title ? title->gameObject().GetComponent<engine::ui::Text>()->text() : child->gameObject().name());
        }
        return out;
    }
};

TEST_F(StoreSceneTest, MoreRevealsHiddenEntriesAndLargeCardsAppearFirst) {
    // Entries b and c start hidden. After the reveal t_b stands before t_d, so cards follow the
    // catalogue's order and not the order in which they appeared.
    Catalogue({Entry("store_item_small", "a", true), Entry("store_item_big", "b", false),
               Entry("store_item_small", "c", false), Entry("store_item_big", "d", true)});
    StoreScene* store = Open({});
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Cards(*store, "big"), (std::vector<std::string>{"t_d"}));
    EXPECT_EQ(Cards(*store, "small"), (std::vector<std::string>{"t_a", "more_btn"}));
    store->transform().Find("Canvas/CommonPopup/Scroll View/Viewport/Content/small/more_btn/icon")
        ->gameObject().GetComponent<engine::ui::Button>()->Click();
    Run(0.02);
    EXPECT_EQ(Cards(*store, "big"), (std::vector<std::string>{"t_b", "t_d"}));
    EXPECT_EQ(Cards(*store, "small"), (std::vector<std::string>{"t_a", "t_c"})) << "the more entry is gone";
    // The stagger runs over the large area first: the fourth card (t_c) starts 3 x 0.04 s late.
    auto alpha = [&](const std::string& area, int i) {
        auto* parent = store->transform().Find("Canvas/CommonPopup/Scroll View/Viewport/Content/" + area);
        return parent->children()[size_t(i) + (area == "small" ? 1 : 0)]->gameObject().GetComponent<engine::ui::CanvasGroup>()->alpha;
    };
    // With the earlier 0.02 s this makes 0.12 s, just when the fourth card is due to start, while
    // the first large card has been fading in from the beginning.
    Run(0.1);
    EXPECT_GT(alpha("big", 0), alpha("small", 1));
    Run(0.5);
    EXPECT_FLOAT_EQ(alpha("small", 1), 1.0f);
}

TEST_F(StoreSceneTest, CloseButtonWorksOnlyOnceItHasPoppedInAndThenRunsTheCloseAction) {
    Catalogue({Entry("store_item_small", "a", true)});
    int closed = 0;
    StoreScene* store = Open([&] { ++closed; });
    ASSERT_NE(store, nullptr);
    // A click at 1.0 s comes too early and must do nothing. By 1.4 s in all the button is ready.
    Run(1.0);
    storeClose->Click();
    Run(0.1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), store);
    Run(0.3);
    ASSERT_TRUE(store->closeReady());
    storeClose->Click();
    // The close action runs with the click itself, while the scene is given another second to
    // finish its closing animation.
    EXPECT_EQ(closed, 1);
    Run(1.0);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
}

TEST_F(StoreSceneTest, ClosingTwelveCardsTakesTheirStaggerPlusOneTween) {
    std::vector<std::string> entries;
    // Even numbers become large cards and odd ones small, six of each, all visible.
    for (int i = 0; i < 12; ++i) entries.push_back(Entry(i % 2 ? "store_item_small" : "store_item_big", "p" + std::to_string(i), true));
    Catalogue(entries);
    StoreScene* store = Open({});
    ASSERT_NE(store, nullptr);
    // The more entry is a child of the small area too, so it counts among the twelve plus one.
    auto* small = store->transform().Find("Canvas/CommonPopup/Scroll View/Viewport/Content/small/more_btn");
    world_->world().Destroy(small->gameObject());
    // Lets the opening animation finish, so that only the closing one is timed.
    Run(2.0);
    bool done = false;
    const double start = world_->time().time;
    double at = 0;
    // Calling the effect directly gives the exact moment it reports completion. For twelve cards
    // that is 12 x 0.04 + 0.25 = 0.73 s.
    store->CustomizeCloseEffect([&] {
        done = true;
        at = world_->time().time - start;
    }, 0);
    Run(1.0);
    ASSERT_TRUE(done);
    EXPECT_NEAR(at, 12 * 0.04 + 0.25, 1.5 * kDt);
}

TEST_F(StoreSceneTest, PurchaseDeliveredByTheGeneralHandlerClosesTheStoreWithoutItsCloseAction) {
    Catalogue({Entry("store_item_small", "cash", true)});
    int closed = 0;
    StoreScene* store = Open([&] { ++closed; });
    ASSERT_NE(store, nullptr);
    Run(2.0);
    int boxes = 0;
    // Only counts the reward boxes and never calls the callback it is given, so the store has to
    // close without waiting for the box.
    EconomyHooks::Get().showReceivedBox = [&](const BoosterPackageConfig&, float, std::function<void()>) {
        ++boxes;
    };
    // The delivered package holds 70 money where the catalogue entry lists 10, so the final stock
    // tells the two apart.
    KestovaHelper::PurchasingCompleted("t1", {"cash", KestovaHelper::PackageConfigToString({"x", "", {{"booster_money", 70, 0}}})});
    Run(1.0);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 70);
    EXPECT_EQ(OnDisk()["purchasing_completed"].size(), 1u) << "saved with the grant";
}

}  // namespace
}  // namespace kestova
