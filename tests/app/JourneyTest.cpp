// A new player's first session on the shipped content and the local back-end, pressed through the input
// system at each widget's place on the 1280 x 720 screen, then a restart of the whole game on the same
// data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/BackendOption.h"
#include "app/GameWindow.h"
#include "app/ProcessStart.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "clubs/ClubPopups.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Folders.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/GameStage.h"
#include "framework/MySceneManager.h"
#include "framework/SingletonRegistry.h"
#include "framework/TransformExtension.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelStartScene.h"
#include "level/LevelTargetScene.h"
#include "level/PlayScene.h"
#include "meta/ComicScene.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/MaterialSprite.h"
#include "meta/RoomScene.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/network/MySocialHelper.h"
#include "social/players/AvatarScene.h"
#include "social/settings/SettingScene.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/backend/BackendTestServer.h"

namespace kestova::app {
namespace {

constexpr engine::PixelSize kScreen = kGameWindow;
constexpr const char* kName = "Anna Lee";
constexpr const char* kRoomBack = "FrontCanvas/Background/";

class Journey : public ::testing::Test {
protected:
    void TearDown() override {
        Shutdown();
        engine::Folders::ResetForTests();
    }

    // The game as main starts it, through its composition root, headless on the fixed-step clock, on the
    // data folder and its SQLite file.
    void Boot() {
        engine::Folders::Instance().SetPersistentDataPath(data.path());
        AppOptions options;
        options.headless = true;
        options.backend = server.Root();
        ASSERT_EQ(SettleContentFolder(options), "");
        saved = InstallSavedGame();
        ASSERT_EQ(saved.exitCode, 0) << saved.message;
        hw = std::make_unique<testing::HeadlessWorld>();
        PointAtBackend(options);
        stage = GameStage::Open(hw->world(), {true, {"Kestova", kScreen, false}});
        ASSERT_TRUE(stage);
        root = std::make_unique<GameRoot>(hw->world(), stage->render(), options);
        ASSERT_EQ(root->status(), 0);
        hw->world().RaiseStart();
    }
    // Everything the run made goes: the world, its systems, every singleton and the saved game's store.
    void Shutdown() {
        if (hw) hw->world().RaiseQuit();
        root.reset();
        stage.reset();
        hw.reset();
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        saved = {};
    }

    // Steps the game until `done`, at most `seconds` of game time; the back-end answers in real time.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (double t = 0; t < seconds && std::chrono::steady_clock::now() < end;
             t += engine::kDefaultFixedStep) {
            if (done()) return true;
            hw->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return done();
    }
    void Run(double seconds) {
        Until([] { return false; }, seconds);
    }

    // Screen pixels (origin top-left) of a widget's corners, through the canvas it is drawn on.
    std::vector<engine::Vec2> Corners(engine::Transform& widget) {
        std::vector<engine::Vec2> out;
        auto* rect = widget.gameObject().GetComponent<engine::ui::RectTransform>();
        auto* ui = engine::ui::UiSystem::Find(hw->world());
        engine::ui::Canvas* root = nullptr;
        for (engine::Transform* t = &widget; t != nullptr; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<engine::ui::Canvas>()) root = c;
        if (!rect || !ui || !root) return out;
        engine::Vec3 corners[4];
        rect->GetWorldCorners(corners);
        for (const auto& c : corners) out.push_back(ui->WorldToScreen(*root, c));
        return out;
    }
    void PointerAt(engine::RawInput::Kind kind, engine::Vec2 at) {
        stage->input().Enqueue({kind, 0, at, 0});
        hw->Step();
    }
    void TapAt(engine::Vec2 at) {
        PointerAt(engine::RawInput::Kind::PointerDown, at);
        PointerAt(engine::RawInput::Kind::PointerUp, at);
        Run(0.1);
    }
    // A press at the widget's centre; the widget must lie wholly inside the screen.
    void Press(engine::Transform* widget, const std::string& what) {
        ASSERT_NE(widget, nullptr) << what << " is not there";
        ASSERT_TRUE(widget->gameObject().activeInHierarchy()) << what << " is hidden";
        const auto corners = Corners(*widget);
        ASSERT_EQ(corners.size(), 4u) << what << " has no rect on screen";
        engine::Vec2 sum{};
        for (const auto& c : corners) {
            EXPECT_GE(c.x, -0.5f) << what << " runs off the left";
            EXPECT_LE(c.x, float(kScreen.width) + 0.5f) << what << " runs off the right";
            EXPECT_GE(c.y, -0.5f) << what << " runs off the top";
            EXPECT_LE(c.y, float(kScreen.height) + 0.5f) << what << " runs off the bottom";
            sum = {sum.x + c.x / 4, sum.y + c.y / 4};
        }
        TapAt(sum);
    }
    bool Inside(engine::Transform* widget) {
        if (!widget) return false;
        const auto corners = Corners(*widget);
        return corners.size() == 4 && std::all_of(corners.begin(), corners.end(), [](engine::Vec2 c) {
                   return c.x >= -0.5f && c.x <= float(kScreen.width) + 0.5f && c.y >= -0.5f &&
                          c.y <= float(kScreen.height) + 0.5f;
               });
    }
    void Press(BaseScene* scene, const std::string& path) {
        ASSERT_NE(scene, nullptr) << "no screen for " << path;
        Press(TransformExtension::FindPath(scene->transform(), path), path);
    }
    template <class T>
    T* Top() {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }
    template <class T>
    T* Found() {
        return hw->world().FindFirst<T>();
    }
    RoomScene* Room() { return Top<RoomScene>(); }
    // Presses a heads-up button of the room; the screen it must open, or null.
    template <class T>
    T* OpenFromRoom(RoomScene* room, const std::string& button, double seconds = 2) {
        Press(room, std::string(kRoomBack) + button);
        T* opened = nullptr;
        EXPECT_TRUE(Until([&] { return (opened = Top<T>()) != nullptr; }, seconds))
            << "the room's " << button << " opens nothing";
        return opened;
    }
    // Presses a popup's close button; the room must be back, with its buttons slid in again.
    void CloseToRoom(BaseScene* popup, const std::string& close, const std::string& what) {
        Run(0.5);
        Press(popup, close);
        ASSERT_TRUE(Until([&] { return Room() != nullptr; }, 2)) << what << " does not close";
        Run(1);
    }
    // The story's full-screen tap, read through until it is gone.
    engine::ui::Button* FullButton() {
        for (auto* button : hw->world().FindAll<engine::ui::Button>()) {
            engine::Transform* parent = button->transform().parent();
            if (button->gameObject().name() == "background" && button->gameObject().activeInHierarchy() &&
                parent && parent->gameObject().name().rfind("full_button", 0) == 0)
                return button;
        }
        return nullptr;
    }
    void ReadThrough() {
        for (int i = 0; i < 12 && FullButton(); ++i) {
            TapAt({float(kScreen.width) / 2, float(kScreen.height) / 2});
            Run(0.3);
        }
    }
    engine::Vec2 CellOnScreen(BoardSprite& board, Point p) {
        BaseGrid* cell = board.grids.At(p.row, p.col);
        const engine::Camera* camera = engine::Camera::main(hw->world());
        if (!cell || !camera) return {-100, -100};
        const engine::Vec3 at = camera->WorldToScreenPoint(cell->transform().position());
        return {at.x, at.y};
    }
    void Drag(BoardSprite& board, Point from, Point to) {
        PointerAt(engine::RawInput::Kind::PointerDown, CellOnScreen(board, from));
        PointerAt(engine::RawInput::Kind::PointerMove, CellOnScreen(board, to));
        PointerAt(engine::RawInput::Kind::PointerUp, CellOnScreen(board, to));
    }
    // The level screen, also while its goals banner is over it.
    PlayScene* Level() { return Found<PlayScene>(); }
    std::string TopNames() {
        auto name = [](BaseScene* s) { return s ? s->gameObject().name() : std::string("nothing"); };
        return name(MySceneManager::GetFront().GetTopScene()) + ", " + name(MySceneManager::GetDefault().GetTopScene()) +
               ", " + name(MySceneManager::GetBack().GetTopScene());
    }
    // The room's progress bar must show the room's saved progress: its fill and its label.
    void ExpectBarShowsProgress(RoomScene& room, const std::string& when) {
        float progress = 0, total = 0;
        DecorationHelper::GetProgress("coffee_shop", progress, total);
        EXPECT_GT(progress, 0) << when;
        engine::Transform* bar = TransformExtension::FindPath(room.transform(), RoomScene::kProgressBar);
        engine::ui::Image* fill = nullptr;
        engine::ui::Text* label = nullptr;
        ASSERT_TRUE(bar && TransformExtension::FindType(*bar, "Image", fill) &&
                    TransformExtension::FindType(*bar, "Image/Text", label));
        EXPECT_NEAR(fill->fillAmount(), progress / total, 1e-4) << when;
        EXPECT_EQ(label->text(), DecorationHelper::Percent(progress, total)) << when;
        EXPECT_NE(label->text(), "0%") << when;
    }
    int64_t Coins() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"); }
    int64_t Money() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_money"); }

    testing::BackendTestServer server;
    TempFolder data;
    SavedGameStart saved;
    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<GameStage> stage;
    std::unique_ptr<GameRoot> root;
};

TEST_F(Journey, ANewPlayersFirstSessionAndARestartKeepEverything) {
    // 1. A fresh data folder.
    Boot();

    // 2. The title, then play.
    HomeScene* title = nullptr;
    ASSERT_TRUE(Until([&] {
        title = dynamic_cast<HomeScene*>(MySceneManager::GetFront().GetTopScene());
        return title && title->ready();
    })) << "the title screen never offered play";
    Press(title, HomeScene::kPlay);

    // 3. The comic, skipped part by part, up to the name.
    ComicScene* comic = nullptr;
    ASSERT_TRUE(Until([&] { return (comic = Top<ComicScene>()) != nullptr; }, 5))
        << "play leads to the comic";
    for (int i = 0; i < 6 && !Found<PlayerNameScene>(); ++i) {
        ASSERT_EQ(Top<ComicScene>(), comic);
        ASSERT_NE(comic->SkipButton(), nullptr);
        Press(&comic->SkipButton()->transform(), "the comic's skip");
        Run(0.3);
    }
    // 4. A typed name.
    auto* namePopup = Found<PlayerNameScene>();
    ASSERT_NE(namePopup, nullptr) << "the comic asks no name";
    Run(0.5);
    Press(namePopup, PlayerNameScene::kInput);
    ASSERT_TRUE(Found<engine::ui::EventSystem>());
    Found<engine::ui::EventSystem>()->TextInput(kName);
    Press(namePopup, PlayerNameScene::kButton);
    Run(0.5);
    for (int i = 0; i < 4; ++i) {
        comic = Top<ComicScene>();
        if (!comic || comic->stage() == ComicScene::Stage::Done || !comic->SkipButton()) break;
        Press(&comic->SkipButton()->transform(), "the comic's skip");
        Run(0.3);
    }
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), Json(kName));

    // 5. The coffee shop; its first decoration placed as the story points.
    ASSERT_TRUE(Until([&] { return Room() && MySceneManager::GetFront().SceneCount() == 0; }))
        << "no first room";
    // A start popup the room entry opens comes later, from the start button.
    if (auto* early = Top<LevelStartScene>()) MySceneManager::GetDefault().Close(early);
    RoomScene* room = RoomScene::Current();
    ASSERT_NE(room, nullptr);
    // The story's first line greets the player by the typed name, kept whole on the label.
    std::string greeting;
    EXPECT_TRUE(Until([&] {
        for (auto* label : hw->world().FindAll<engine::ui::Text>())
            if (label->text().find("Welcome") != std::string::npos) greeting = label->text();
        return !greeting.empty();
    }, 5)) << "no story line after the comic";
    EXPECT_NE(greeting.find("Anna\xC2\xA0Lee"), std::string::npos) << greeting;
    Run(1.5);
    ReadThrough();
    Run(2);
    ContextMenuAnchor* door = room->roomDetails() ? room->roomDetails()->GetContextMenuAnchor("10") : nullptr;
    ASSERT_NE(door, nullptr);
    Press(&door->transform(), "the door's icon");
    Run(1.5);
    Press(room, "FrontCanvas/Background/ContextMenu/Content/Unlock");
    Run(2);
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "10"), "1") << "the door is placed";
    ExpectBarShowsProgress(*room, "after the door");
    auto looks = ContextMenuItem::All();
    ASSERT_GE(looks.size(), 2u);
    Press(&looks[1]->transform(), "a look");
    Run(0.3);
    Press(room, "FrontCanvas/Background/ContextMenu/Content/Switch/Save");
    Run(1.5);
    ReadThrough();
    Run(2);
    const std::string placed = DecorationHelper::SavedTheme("coffee_shop", "10");
    const int64_t coinsBefore = Coins();

    // 6. Start: level 1's tutorial done and the level won; the completed screen.
    Press(room, RoomScene::kStartButton);
    LevelStartScene* start = nullptr;
    ASSERT_TRUE(Until([&] { return (start = Top<LevelStartScene>()) != nullptr; }, 3))
        << "start opened nothing";
    Run(0.5);
    constexpr const char* kPlay = "Canvas/CommonPopup/bg/layouts/play_btn";
    Press(start, kPlay);
    ASSERT_TRUE(Until([&] { return Level() && Level()->Board(); }, 10)) << "level 1 did not open";
    Run(2);
    BoardSprite* board = Level() ? Level()->Board() : nullptr;
    ASSERT_NE(board, nullptr);
    ASSERT_GE(CellOnScreen(*board, {4, 7}).x, 0) << "the board is not in the main camera's view";
    ASSERT_TRUE(Until([&] { return Found<LevelTargetScene>() == nullptr; }, 5)) << "the goals banner stays";
    ASSERT_TRUE(Until([&] { return board->transform().Find("Tutorial") != nullptr; }, 5))
        << "level 1's tutorial does not start";
    Run(1.5);
    int swaps = 0, taps = 0;
    board->OnStepStart.Subscribe(*board, [&swaps] { ++swaps; });
    // The tutorial's guided swap, then its target spotlight.
    Drag(*board, {4, 7}, {5, 7});
    Run(3);
    for (int move = 0; move < 40 && !Top<LevelCompletedScene>() && !Found<LevelCompletedScene>(); ++move) {
        board = Level() ? Level()->Board() : nullptr;
        if (!board) break;
        auto hint = BoardHint::FindBestHintResult(*board);
        engine::GameObject* dialog = hw->world().FindByName("miranda_dialog(Clone)");
        if (board->transform().Find("Tutorial") || (dialog && dialog->activeInHierarchy()) || !hint ||
            !hint->ToGrid) {
            // The spotlight on the goals ends on a tap anywhere; a settling board takes the tap as nothing.
            TapAt({float(kScreen.width) / 2, float(kScreen.height) / 2});
            ++taps;
            Run(1);
            continue;
        }
        Drag(*board, hint->MainGrid->Point, hint->ToGrid->Point);
        Run(2.5);
    }
    LevelCompletedScene* completed = nullptr;
    ASSERT_TRUE(Until([&] { return (completed = Found<LevelCompletedScene>()) != nullptr; }, 20))
        << "level 1 was not won after " << swaps << " moves and " << taps << " taps; on top: " << TopNames();
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 2);
    Run(2);

    // After a won level the saved game reaches the back-end's storage.
    EXPECT_TRUE(Until([&] { return !server.rows().empty(); }, 10))
        << "no saved game reached the back-end (the save synchroniser never starts)";

    // 7. Back in the room, the reward counted.
    Press(completed, "Canvas/Background");
    ASSERT_TRUE(Until([&] { return Room() && !Level(); }, 10)) << "the completed screen does not lead back";
    Run(2);
    room = RoomScene::Current();
    EXPECT_GT(Coins(), coinsBefore) << "the level's reward was not counted";
    // The story now points at the counter, which the reward pays for; the room's buttons come back after it.
    ReadThrough();
    ContextMenuAnchor* counter = room->roomDetails() ? room->roomDetails()->GetContextMenuAnchor("11") : nullptr;
    ASSERT_NE(counter, nullptr);
    Press(&counter->transform(), "the counter's icon");
    Run(1.5);
    Press(room, "FrontCanvas/Background/ContextMenu/Content/Unlock");
    Run(2);
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "11"), "1") << "the counter is placed";
    ExpectBarShowsProgress(*room, "after the counter");
    Press(room, "FrontCanvas/Background/ContextMenu/Content/Switch/Save");
    Run(1.5);
    ReadThrough();
    Run(2);

    // 8. The settings popup opened and closed.
    auto* settings = OpenFromRoom<SettingScene>(room, "RightTop/setting_btn");
    ASSERT_NE(settings, nullptr);
    CloseToRoom(settings, "Canvas/parent/bg/close", "the settings popup");

    // 9. The inbox: the back-end's welcome notice is there.
    auto* inbox = OpenFromRoom<InboxScene>(room, "RightLayouts/EmailButtonUI");
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(Until([] { return !ServerMessageHelper::Get().GetMessageDatas().empty(); }, 10))
        << "no welcome notice from the back-end";
    CloseToRoom(inbox, InboxScene::kClose, "the inbox");

    // 10. The club button below the club level: the entry popup.
    auto* tip = OpenFromRoom<ClubTipScene>(room, "LeftBottom/clan_btn", 5);
    ASSERT_NE(tip, nullptr);
    CloseToRoom(tip, "Canvas/CommonPopup/bg/Close", "the club entry popup");

    // 11. The store; a purchase through the simulated store delivered.
    const int64_t moneyBefore = Money();
    Press(room, std::string(kRoomBack) + "LeftTop/Money");
    ASSERT_TRUE(Until([&] { return Room() == nullptr; }, 3)) << "the money counter opens no store";
    Run(1);
    engine::Transform* buy = nullptr;
    for (auto* button : hw->world().FindAll<engine::ui::Button>())
        if (!buy && button->gameObject().activeInHierarchy() && button->gameObject().name() == "buy_btn")
            buy = &button->transform();
    Press(buy, "the store's first offer");
    engine::Transform* pay = nullptr;
    ASSERT_TRUE(Until(
        [&] {
            for (auto* button : hw->world().FindAll<engine::ui::Button>())
                if (button->gameObject().name() == "Pay" && button->gameObject().activeInHierarchy())
                    pay = &button->transform();
            return pay != nullptr;
        },
        5))
        << "no simulated pay sheet";
    Run(0.6);
    Press(pay, "the pay sheet's Pay");
    EXPECT_TRUE(Until([&] { return Money() > moneyBefore; }, 10)) << "the purchase was not delivered";
    const int64_t money = Money();
    const int64_t coins = Coins();

    // 12. Restarted on the same data folder: the decoration, the money and the level kept; the name.
    Shutdown();
    Boot();
    ASSERT_TRUE(Until([&] {
        title = dynamic_cast<HomeScene*>(MySceneManager::GetFront().GetTopScene());
        return title && title->ready();
    }));
    Press(title, HomeScene::kPlay);
    ASSERT_TRUE(Until([&] { return Room() && MySceneManager::GetFront().SceneCount() == 0; })) << "no room";
    Run(2);
    room = RoomScene::Current();
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "10"), placed);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 2);
    settings = OpenFromRoom<SettingScene>(room, "RightTop/setting_btn");
    ASSERT_NE(settings, nullptr);
    Run(0.5);
    auto* field = TransformExtension::FindPath(settings->transform(), "Canvas/parent/bg/SETTING/TOP/bg_name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->gameObject().GetComponent<engine::ui::InputField>()->text(), kName);
    CloseToRoom(settings, "Canvas/parent/bg/close", "the settings popup");

    // 13. Start opens level 2's start popup.
    Press(room, RoomScene::kStartButton);
    ASSERT_TRUE(Until([&] { return (start = Top<LevelStartScene>()) != nullptr; }, 3))
        << "start opened nothing";
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 2);
}

}  // namespace
}  // namespace kestova::app
