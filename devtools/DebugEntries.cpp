/*
 * Connects the developer panel's buttons and input fields to the parts of the game they drive.
 * Wire is the entry point and passes the panel through one function per group of controls, each
 * attaching lambdas by path under kContent. Typed numbers go through ParseInteger or
 * ParseTimeScale, and text that does not parse is ignored. A well-formed request that is turned
 * down goes to Refuse, which reports it in the log and on screen. Lambdas that need the panel or a
 * label later hold a handle and test it, because they may run after the object has gone.
 */
#include "devtools/DebugEntries.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardSprite.h"
#include "devtools/DebugHelper.h"
#include "economy/ActivityCollectHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/DailyBonusScene.h"
#include "economy/EventGroups.h"
#include "economy/EventScenes.h"
#include "economy/ExchangeBoosterScene.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/Guid.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MetaConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "level/PlayScene.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomScene.h"
#include "social/players/StartUpHooks.h"
#include "social/settings/RateScene.h"
#include "social/sync/SynchronizeHelper.h"
#include "social/sync/SynchronizeScene.h"
#include "ui/KestovaHelper2.h"
#include "ui/MessageBoxScene.h"
#include "ui/PurchaseWidgets.h"

namespace kestova::DebugEntries {

namespace {

using Json = nlohmann::json;

std::string Normal(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// Goes through the escape key's handler and names no screen, so its place before or after opening
// a popup matters.
void Back() { EscapeInputHelper::Get().EscapeKeyDown(); }

// A refusal is never silent: logged, and told on screen.
void Refuse(const std::string& why) {
    engine::LogWarning("Developer panel: " + why);
    MemoryStringExtensions::showAsToast(why);
}

// Returns null after logging when the screen cannot be shown, so a caller that goes on to use the
// scene must test the result. `hideBelow` selects the Popup form that also takes a fade-out
// effect.
template <class T>
T* Push(MySceneManager& stack, const std::string& prefab, bool hideBelow) {
    T* scene = hideBelow ? stack.Popup<T>(prefab, &SceneEffects::ScaleFadeInEffect, &SceneEffects::ScaleFadeOutEffect)
                         : stack.Popup<T>(prefab, &SceneEffects::ScaleFadeInEffect);
    if (!scene) engine::LogError("Developer panel: no screen \"" + prefab + "\"");
    return scene;
}

// A negative amount, such as -5, changes the count directly and then tells the listeners and
// saves. Zero and positive amounts go through a package and its effect.
void GrantOne(const std::string& booster, int32_t amount) {
    // Packages only give; taking away has its own path.
    if (amount < 0) {
        BoosterHelper::ChangeCount(booster, amount);
        BoosterHelper::onChanged.Invoke(booster, false);
        GameDataHelper::Get().Save();
        return;
    }
    BoosterPackageConfig package;
    package.boosters.push_back(BoosterConfig{booster, amount, 0});
    BoosterHelper::ShowBoostersEffect(package, {}, true);
}

// The first rooms of the town, 0 to n; none for a negative n.
std::vector<RoomConfig> FirstRooms(int32_t n) {
    std::vector<RoomConfig> rooms;
    auto city = CityConfig::GetDefault();
    // The sign is tested before the cast below: -1 as a size_t would be the largest value and
    // would select every room.
    if (!city || n < 0) return rooms;
    // `n` is the last index and not a count, so 0 gives one room and 2 gives three. A value beyond
    // the town's end gives all its rooms.
    for (size_t i = 0; i < city->Rooms.size() && i <= static_cast<size_t>(n); ++i) rooms.push_back(city->Rooms[i]);
    return rooms;
}

void WriteServerTime(DebugHelper& panel) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(panel.transform(), std::string(DebugHelper::kContent) + "ServerTime/Label", label))
        label->SetText(ServerTimeText(ServerHelper::Now()));
}

// The action runs only for text that is a complete 32-bit integer; "12a" or an empty field does
// nothing.
void Integer(DebugHelper& panel, const std::string& name, std::function<void(int32_t)> action) {
    panel.AppendInputField(DebugHelper::kContent + name, [action = std::move(action)](const std::string& text) {
        if (auto n = ParseInteger(text)) action(*n);
    });
}

void Button(DebugHelper& panel, const std::string& name, std::function<void()> action) {
    panel.AppendButton(DebugHelper::kContent + name, std::move(action));
}

void WireLevelEntries(DebugHelper& panel) {
    engine::World& world = panel.world();
    Integer(panel, "Level", [&world](int32_t n) {
        // Stored before the load starts, and the start button is refreshed only in the load's
        // callback. A room screen may not be open by then, hence the test.
        KestovaHelper2::SetLastPlayLevel(n);
        KestovaHelper::LoadLevelConfig(world, [] {
            if (RoomScene* room = RoomScene::Current()) room->UpdateButtonStart();
        });
    });
    panel.AppendInputField(std::string(DebugHelper::kContent) + "TimeScale", [&world](const std::string& text) {
        if (auto scale = ParseTimeScale(text)) world.SetTimeScale(*scale);
    });
    panel.AppendInputField(std::string(DebugHelper::kContent) + "SynchronizeButton", [](const std::string& text) {
        // The text selects one of three actions: with a hyphen it is taken as the id of a saved
        // game to restore, when empty it opens the chooser, and anything else is ignored.
        if (text.find('-') != std::string::npos) {
            // The back-end hands out another player's copy only to a device holding that player's token.
            if (!ApiHelper::Get().Token(text)) {
                Refuse("no token on this device for the saved game " + text + ": not restored");
                return;
            }
            SynchronizeHelper::Get().Restore(text);
            return;
        }
        if (!text.empty()) return;
        auto copy = GameDataHelper::Get(std::string_view{});
        copy->SetGroupValue("player", "lastPlayLevel", 10);
        MySceneManager& front = MySceneManager::GetFront();
        for (BaseScene* scene : front.GetScenes())
            if (dynamic_cast<SynchronizeScene*>(scene))
                front.Close(scene, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
        if (auto* chooser = Push<SynchronizeScene>(front, "Scenes/SynchronizeScene.prefab", false))
            chooser->OnStart(std::move(copy), {});
    });
}

void WirePopupEntries(DebugHelper& panel, const std::shared_ptr<std::string>& shownLanguage) {
    Button(panel, "MessageBoxButton", [] {
        auto* box = Push<MessageBoxScene>(MySceneManager::GetDefault(), MessageBoxScene::kPrefab, false);
        if (!box) return;
        box->OnStart(Normal("title_out_of_level"), Normal("message_out_of_level"), Normal("btn_ok"),
                     std::function<void()>([] {
                         MySceneManager::GetDefault().Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, 0.78f);
                     }));
    });
    engine::ui::Text* languageText = nullptr;
    const std::string language = std::string(DebugHelper::kContent) + "LanguageButton";
    // Without this label the language button stays unwired, because its action works from the name
    // last shown there.
    if (TransformExtension::FindType(panel.transform(), language + "/Text", languageText)) {
        auto config = LanguageConfig::GetDefault();
        *shownLanguage = config ? config->GetLanguageFile() : LanguageConfig().GetLanguageFile();
        languageText->SetText(*shownLanguage);
        // The label may be destroyed while the button's action still exists. The language then
        // changes all the same, and only the text update is skipped.
        engine::Handle<engine::ui::Text> text(languageText);
        panel.AppendButton(language, [shownLanguage, text] {
            auto languages = LanguageConfig::GetDefault();
            if (!languages || languages->Configs.empty()) return;
            const auto& configs = languages->Configs;
            // A shown name that is not in the list leaves this at 0, the first language. Otherwise
            // the next one is taken with wrap-around: among three, index 2 leads to (2 + 1) % 3 =
            // 0.
            size_t next = 0;
            for (size_t i = 0; i < configs.size(); ++i)
                if (configs[i].FileName == *shownLanguage) next = (i + 1) % configs.size();
            *shownLanguage = configs[next].FileName;
            if (auto* label = text.get()) label->SetText(*shownLanguage);
            // The preference is stored before the texts are cleared, so whatever loads after that
            // can already read the new language.
            PlayerPrefsHelper::SetRaw("Language", *shownLanguage);
            LocalizationHelper::Clear();
            MyStoryHelper::RestLocalization();
        });
    }
    // Each field's lambda owns a copy of its booster name, as the loop variable moves on.
    for (const char* booster : {"booster_money", "booster_coins", "booster_build_activity"})
        Integer(panel, booster, [name = std::string(booster)](int32_t n) { GrantOne(name, n); });
    Button(panel, "ClearLocalSaleButton", [] { KestovaHelper3::ClearLocalSale(); });
    Button(panel, "SpecialSaleButton", [] {
        KestovaHelper3::ClearLocalSale();
        KestovaHelper3::OpenLocalSale(std::function<void()>());
    });
    Button(panel, "SafeButton", [] {
        // The flag is set and saved before the screen opens. The room's button is refreshed
        // afterwards even if the screen failed to open, so that it follows the new flag.
        auto& saved = GameDataHelper::Get();
        saved.SetGroupValue("Safe", "Enable", true);
        saved.Save();
        if (auto* safe = Push<SafeScene>(MySceneManager::GetDefault(), SafeScene::kPrefab, false)) safe->OnStart(true);
        if (RoomScene* room = RoomScene::Current())
            if (auto* button = room->gameObject().GetComponentInChildren<SafeButtonUI>(true)) button->UpdateUI();
    });
    Integer(panel, "DailyBonus", [](int32_t n) {
        if (auto* bonus = Push<DailyBonusScene>(MySceneManager::GetDefault(), "Scenes/DailyBonusScene.prefab", false))
            bonus->OnStart(n);
    });
    Integer(panel, "SafeNumberButton", [](int32_t n) { GameDataHelper::Get().SetGroupValue("Safe", "Number", n); });
    panel.AppendInputField(std::string(DebugHelper::kContent) + "PlayerIdButton", [](const std::string& text) {
        // An empty field makes up a new id. The id is switched in either case, and a missing token
        // only brings a warning, so local data already belongs to the new player when the message
        // appears.
        const std::string id = text.empty() ? NewGuid() : text;
        GameDataHelper::Get().UpdatePlayerId(id);
        if (!ApiHelper::Get().Token(id))
            Refuse("no token on this device for the player " + id + ": the back-end will refuse its requests");
    });
    Button(panel, "RateButton", [] { Push<RateScene>(MySceneManager::GetDefault(), "Scenes/RateScene.prefab", false); });
    Button(panel, "ContinueWinButton", [] {
        Push<ContinueWinScene>(MySceneManager::GetDefault(), ContinueWinRunningHelper::kScene, true);
    });
    Button(panel, "ActivityCollectButton", [] {
        Push<ActivityCollectScene>(MySceneManager::GetDefault(), EventGroups::Behave()->ActivityCollectScene, true);
    });
    Integer(panel, "ActivityCollectNumber", [](int32_t n) { ActivityCollectHelper::CollectAll(n); });
    Integer(panel, "NumberContinueWinButton", [](int32_t n) { ContinueWinRunningHelper::SetWinNumber(n); });
    // The pass-level reward event has no opener in this game.
    Button(panel, "PassLevelRewardButton", [] { engine::LogInfo("Developer panel: no pass-level reward event"); });
    Button(panel, "PurchasingButton", [] {
        // Sent before the reward is shown, because afterwards the escape action could reach the
        // reward screen.
        Back();
        BoosterPackageConfig package;
        package.boosters.push_back({"booster_money", 1000, 0});
        for (const char* booster :
             {"booster_shovel", "booster_gloves", "booster_bomb_fly", "booster_line_fly", "booster_color"})
            package.boosters.push_back({booster, 20, 0});
        BoosterHelper::ShowBoosters(package, {}, 0.78f);
    });
    // Shared with the button's lambda, so the count lasts from press to press. The boxes run 1, 2,
    // 3 and then 1 again.
    auto counter = std::make_shared<int>(0);
    Button(panel, "RewardButton", [counter] {
        Back();
        auto normal = NormalConfig::GetDefault();
        // Without a configuration the reward screen still opens, with an empty package.
        const BoosterPackageConfig package = normal ? normal->RoomReward : BoosterPackageConfig{};
        KestovaHelper2::ShowRewardScene(Normal("title_room_reward"), Normal("btn_collect"), package, [] {},
                                        "reward_gift_box_" + std::to_string(*counter + 1));
        *counter = (*counter + 1) % 3;
    });
    // flyBooster() returns a reference to the flag, which is why the call can be assigned to.
    Button(panel, "CloseFlyButton", [] { KestovaHelper::flyBooster() = false; });
}

void WireSaveEntries(DebugHelper& panel) {
    Integer(panel, "Rooms", [](int32_t n) {
        auto& saved = GameDataHelper::Get();
        // The typed number is the last room's index, so 0 already opens one room. Rooms beyond it
        // keep their state.
        for (const RoomConfig& room : FirstRooms(n)) {
            saved.SetGroupValue(room.id, "available", true);
            saved.Save();
        }
    });
    Integer(panel, "ClearRoom", [](int32_t n) {
        for (const RoomConfig& room : FirstRooms(n)) DecorationHelper::ClearRoom(room.id);
    });
    Button(panel, "ClearActivtyButton", [] { GameDataHelper::Get().ClearValue("apartment_builds"); });
    Button(panel, "ClearApartmentButton", [] { DecorationHelper::ClearRoom(DecorationHelper::ApartmentRoomId); });
    Button(panel, "ClearButton", [] {
        // Reload follows only a successful deletion. Without it the values still in memory would
        // outlive the store and could be written back by a later save.
        if (!PlayerPrefsHelper::Store().DeleteAll()) {
            Refuse("this store cannot be emptied");
            return;
        }
        GameDataHelper::Get().Reload();
    });
    Button(panel, "FacebookButton", [] {
        Push<SoundScene>(MySceneManager::GetDefault(), "Scenes/FacebookTipScene.prefab", true);
    });
    Button(panel, "ExchangeBoosterButton", [] {
        if (auto* exchange =
                Push<ExchangeBoosterScene>(MySceneManager::GetDefault(), "Scenes/ExchangeBoosterScene.prefab", true))
            exchange->OnStart("booster_paint_roll", nullptr, {});
    });
}

void WireLevelEndEntries(DebugHelper& panel) {
    engine::World& world = panel.world();
    Integer(panel, "StepButton", [&world](int32_t n) {
        // Looked up at each press and not when the panel is wired, since levels come and go.
        // Outside a level, or under other rules, nothing is found and the entry does nothing.
        auto* rules = world.FindFirst<StepOverLogic>();
        if (!rules) return;
        // The field is set directly, then UpdateStep and UpdateUI get their turn so that the
        // display follows the new number.
        rules->step_number = n;
        rules->UpdateStep(n);
        rules->UpdateUI();
    });
    Button(panel, "LevelCompletedButton", [&world] {
        PlayScene* play = world.FindFirst<PlayScene>();
        if (!play) {
            MemoryStringExtensions::showAsToast(kNotInLevel, {0, 0, 0}, "toast_message_ui.prefab", 2.0f);
            return;
        }
        // Marked as played by a direct call: the board takes no messages, so one sent would be lost.
        if (auto* board = play->Board()) board->StartPlay();
        // Comes after StartPlay, so the board already counts as played when the level completes;
        // the panel is left last.
        play->GameCompleted(0, 1, 0, 100);
        Back();
    });
    panel.AppendInputField2(std::string(DebugHelper::kContent) + "ScreenSize",
                            [](const std::string& first, const std::string& second) {
                                auto width = ParseInteger(first);
                                auto height = ParseInteger(second);
                                // A side that does not parse is ignored without a message, while a
                                // number out of range is refused with one. Both limits are
                                // themselves allowed.
                                if (!width || !height) return;
                                if (*width < 1 || *height < 1 || *width > kMaxScreenSide || *height > kMaxScreenSide) {
                                    Refuse("screen sides run from 1 to " + std::to_string(kMaxScreenSide));
                                    return;
                                }
                                engine::Device::Instance().SetScreenSize(*width, *height);
                            });
}

void WireServerClock(DebugHelper& panel) {
    const std::string clock = std::string(DebugHelper::kContent) + "ServerTime";
    // Without the label none of the clock's controls are wired, the shift fields included.
    if (!TransformExtension::FindPath(panel.transform(), clock + "/Label")) return;
    engine::Handle<DebugHelper> self(&panel);
    // Written once at the start, so the label does not have to wait for the loop's first turn.
    WriteServerTime(panel);
    panel.LoopDelayDo([self] {
        if (self) WriteServerTime(*self);
    });
    // The second value is the number of minutes in one unit, so 2 typed into "days" shifts the
    // clock by 2 * 1440 = 2880 minutes.
    for (const auto& [name, minutes] : {std::pair<const char*, int64_t>{"minutes", 1}, {"days", 24 * 60}}) {
        panel.AppendInputField(clock + "/" + name, [self, step = minutes](const std::string& text) {
            auto n = ParseInteger(text);
            if (!n) return;
            int64_t ticks = 0;
            // The inner product fits easily, as 2^31 * 1440 is about 3.1 * 10^12. The conversion
            // to ticks can exceed 64 bits, and the built-in returns true in that case.
            if (__builtin_mul_overflow(int64_t(*n) * step, engine::TimeSpan::kTicksPerMinute, &ticks)) {
                Refuse("the server clock would leave the date range");
                return;
            }
            // The label is rewritten only when the shift was accepted and the panel still exists.
            if (ShiftServerClock(engine::TimeSpan::FromTicks(ticks)) && self) WriteServerTime(*self);
        });
    }
}

void WireRoomEntries(DebugHelper& panel) {
    Button(panel, "ClearBoosterButton", [] {
        auto inventory = BoosterHelper::Inventory();
        auto& saved = GameDataHelper::Get();
        for (const auto& config : inventory->Configs) {
            // The saved value and the inventory's count are separate, so both are reset before the
            // listeners are told; otherwise they could show the old amount.
            saved.ClearValue("pack", config.booster);
            inventory->SetBooser(config.booster, 0);
            BoosterHelper::onChanged.Invoke(config.booster, false);
        }
    });
    Button(panel, "UpdateRoomButton", [] {
        Back();
        const std::string roomId = DecorationHelper::GetLastPlayRoomId();
        auto materials = DecorationHelper::Materials();
        if (!materials) return;
        // Placements without a default theme keep what they have. The save comes once, after the
        // whole loop.
        for (const MaterialConfig& placement : materials->Configs)
            if (auto theme = placement.DefaultTheme())
                DecorationHelper::SetTheme(roomId, std::to_string(placement.Id), theme->Id);
        GameDataHelper::Get().Save();
        float progress = 0;
        float total = 0;
        // Fills both numbers in place. It runs after the themes are set, so RoomChanged passes on
        // the progress of the updated room.
        DecorationHelper::GetProgress(roomId, progress, total);
        DecorationHelper::RoomChanged(roomId, progress, total, true);
    });
}

}  // namespace

// The whole text must be the number. from_chars accepts a leading minus but no plus sign or
// spaces, stops at the first foreign character, which the end test catches, and reports 2147483648
// as out of range.
std::optional<int32_t> ParseInteger(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<float> ParseTimeScale(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", hence the finite test. Zero is accepted and negative
    // values are not; "0,5" fails because reading stops at the comma.
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// The fields are padded with zeros, so a four-digit year gives 19 characters, which fit the buffer
// with their terminator.
std::string ServerTimeText(const engine::DateTime& time) {
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", time.Year(), time.Month(), time.Day(),
                  time.Hour(), time.Minute(), time.Second());
    return text;
}

// Returns true only when the shift was applied. Both the UTC and the local reading must stay in
// range, since they can differ, and the offset is untouched if either fails.
bool ShiftServerClock(engine::TimeSpan by) {
    auto& server = ServerHelper::Get();
    const engine::TimeSpan offset = server.Offset();
    for (const engine::DateTime& now : {ServerHelper::UtcNow(), ServerHelper::Now()}) {
        // With a maximum of 100, a shift of 30 and a clock at 80, the test is 80 > 100 - 30, which
        // refuses. Backwards, a shift of -30 at 20 is refused because 20 < 30.
        const int64_t ticks = now.ticks;
        // Checked before adding: the sum itself must not overflow.
        if ((by.ticks > 0 && ticks > engine::DateTime::kMaxTicks - by.ticks) || (by.ticks < 0 && ticks < -by.ticks)) {
            Refuse("the server clock would leave the date range");
            return false;
        }
    }
    // Added to the present offset, so shifts accumulate: 5 minutes forward and then 2 back leave
    // 3.
    server.SetOffset(offset + by);
    return true;
}

void Wire(DebugHelper& panel) {
    // Owned jointly by the language button's lambda, so the name outlives this call.
    auto shownLanguage = std::make_shared<std::string>();
    WireLevelEntries(panel);
    WirePopupEntries(panel, shownLanguage);
    WireSaveEntries(panel);
    WireLevelEndEntries(panel);
    WireServerClock(panel);
    WireRoomEntries(panel);
    panel.WireLogFile();
    engine::Handle<DebugHelper> self(&panel);
    panel.AppendButton(std::string(DebugHelper::kContent) + "HideButton", [self] {
        // The panel is deactivated and not destroyed, so its wiring is still there when it is
        // shown again.
        if (self) self->gameObject().SetActive(false);
    });
    Button(panel, "RestAppButton", [] {
        Back();
        StartUpHooks::Get().ActiveToRoom();
    });
}

}  // namespace kestova::DebugEntries
