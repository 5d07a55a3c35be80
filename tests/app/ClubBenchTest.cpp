// The start screen's Club button as a new player meets it, against the test server's club service.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "clubs/ClubPopups.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/ui/InputField.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ApiHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/backend/BackendTestServer.h"
#include "ui/ListView.h"

namespace kestova::app {
namespace {

// Looks up a component of type T below the popup's bg node, so callers pass just the rest of the
// path. The pointer starts null, so a lookup that fills in nothing hands back null, which callers
// dereferencing at once rely on not happening.
template <class T>
T* Child(BaseScene& scene, const std::string& path) {
    T* found = nullptr;
    TransformExtension::FindType(scene.transform(), "Canvas/CommonPopup/bg/" + path, found);
    return found;
}

TEST(ClubBenchTest, PastTheClubLevelAClubIsCreatedFromTheEntryPopupAndFoundBySearching) {
    // The reset comes first and the in-memory store follows before the app is built, so the start
    // screen comes up for a player with no saved progress, whatever an earlier test left in the
    // singletons.
    SingletonRegistry::ResetAll();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = OffscreenStandIn::Backend();
    // Checked before the backend is moved into the app: a failed ASSERT returns from the test, so
    // the app is not built on a null backend.
    ASSERT_NE(backend, nullptr);
    // Declared outside the inner block so that it outlives the app, which is destroyed at the
    // block's end while the server can still answer.
    testing::BackendTestServer server;
    {
        OffscreenStandIn app(std::move(backend));
        // Points the club requests at the test server; the other settings are derived from the
        // ones already in force. It has to happen before the first club request goes out.
        ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(server.Root(), ApiHelper::Get().settings()));
        // Real replies arrive in real time; the game steps on its fixed clock meanwhile.
        const auto pumpUntil = [&](const std::function<bool()>& done) {
            // Waits at most eight seconds of real time, stepping the game once per round and
            // sleeping 300 microseconds to give the replies a chance to arrive. After the wait a
            // further game second lets the screens settle, and the condition is asked again, so it
            // must still hold then and not just for a moment.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!done() && std::chrono::steady_clock::now() < end) {
                app.hw.Step();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            app.hw.RunSeconds(1);
            return done();
        };
        app.hw.RunSeconds(1);
        // The start screen comes up with a popup in front, which has to go before the Club button
        // is used.
        app.ButtonNamed("Close")->Click();
        app.hw.RunSeconds(1);

        // Below the club level the entry popup shows only its locked form, and nothing is asked.
        app.ButtonNamed("ClubButton")->Click();
        app.hw.RunSeconds(1);
        auto* locked = app.hw.world().FindFirst<ClubTipScene>();
        ASSERT_NE(locked, nullptr);
        EXPECT_FALSE(locked->transform().Find("Canvas/CommonPopup/bg/opened")->gameObject().activeSelf());
        // The locked popup is closed so that the later search for a ClubTipScene cannot find this
        // one and end its wait too early.
        MySceneManager::GetDefault().Close();
        app.hw.RunSeconds(1);

        // Level 20 is past the club level, so the next click takes the unlocked path. The balance
        // of 500 is set to a known amount here because the price of creating a club is checked
        // against it further down.
        KestovaHelper2::SetLastPlayLevel(20);
        GameDataHelper::Get().SetGroup2Value("pack", "booster_money", "index", 500);
        app.ButtonNamed("ClubButton")->Click();
        // Unlike the locked case this waits on the condition and not for a fixed second, since the
        // popup may depend on a reply that takes real time.
        ASSERT_TRUE(pumpUntil([&] { return app.hw.world().FindFirst<ClubTipScene>() != nullptr; }));
        auto* tip = app.hw.world().FindFirst<ClubTipScene>();
        EXPECT_TRUE(tip->transform().Find("Canvas/CommonPopup/bg/opened")->gameObject().activeSelf());
        Child<engine::ui::Button>(*tip, "opened/create_btn")->Click();
        app.hw.RunSeconds(1);
        auto* create = app.hw.world().FindFirst<ClubCreateScene>();
        ASSERT_NE(create, nullptr);
        // Raises the end-of-edit event directly with the finished text, in place of typing and
        // leaving the field. Name and motto both have to be in before the create button is
        // clicked.
        Child<engine::ui::InputField>(*create, "Top/name/InputField")->onEndEdit().Invoke("Window Club");
        Child<engine::ui::InputField>(*create, "Top/moto/InputField")->onEndEdit().Invoke("Made in the window.");
        Child<engine::ui::Button>(*create, "create_btn")->Click();
        // The club id stays empty until the creation has gone through, so a non-empty id marks the
        // moment when the price can be checked.
        ASSERT_TRUE(pumpUntil([&] { return !ServerTeamHelper::Get().GetClubId().empty(); }));
        // 500 before and 400 after: creating the club took 100.
        EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_money"), 400);

        // The search popup finds it by name, drawn as the own club.
        auto* search = MySceneManager::GetDefault().Popup<ClubSearchScene>(ClubSearchScene::kPrefab);
        ASSERT_NE(search, nullptr);
        // Popup is followed by an explicit OnStart, here with an empty argument.
        search->OnStart({});
        // The recommendations leave out the own club: the list arrives empty and the busy sign goes.
        ASSERT_TRUE(pumpUntil(
            [&] { return !search->transform().Find("Canvas/CommonPopup/bg/loading")->gameObject().activeSelf(); }));
        auto* field = Child<engine::ui::InputField>(*search, "InputField");
        auto* button = Child<engine::ui::Button>(*search, "buttons/search_btn");
        ASSERT_TRUE(field && button);
        // Sets the text through the field, so the button's state follows from the popup's own
        // reaction: "W" leaves it disabled, while the six letters of "Window" enable it.
        field->SetText("W");
        EXPECT_FALSE(button->interactable()) << "one letter is not enough";
        field->SetText("Window");
        EXPECT_TRUE(button->interactable());
        button->Click();
        // The size is tested first, so the first entry is read only when there is one. The earlier
        // list was empty, so a single entry with this name must come from the search.
        ASSERT_TRUE(pumpUntil([&] {
            return search->shown().size() == 1u && search->shown()[0].ClubName == std::optional<std::string>("Window Club");
        }));
        ASSERT_NE(search->list(), nullptr);
        const auto rows = search->list()->shownItems();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->templateName(), ClubSearchScene::kOwnItem) << "drawn as the own club";
    }
    // Runs after the block has destroyed the app, so the singletons are dropped when no screen
    // uses them and the created club does not leak into the next test.
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
