/*
 * Carries a level run from the press of play to its result: it takes a life and the chosen
 * boosters, turns them into starting pieces, enters the level and settles the outcome.
 * JoinPlayLevel and OpenReplay go through OpenStartPopup, whose play callback calls JoinPlaying,
 * and the level hands its result to PlayCompleted. An unplayed run is refunded there, while a
 * played one goes to Won or Lost and is then reported. LevelRoad's pressed flag admits one run at
 * a time, until PlayCompleted or until the lives popup closes without a life.
 */
#include "level/LevelRun.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "board/engine/BoardDelay.h"
#include "board/model/EngineRandom.h"
#include "board/model/InnerBoosterConfig.h"
#include "economy/ActivityCollectHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SaveUpload.h"
#include "economy/ServerHeartHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/MySystemHelper.h"
#include "level/HeartTipScene.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelReward.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelStartScene.h"
#include "ui/SafeRules.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

constexpr const char* kLife = "booster_life";
// A saved number for arithmetic; anything but a finite number reads 0 (logged when present).
double ReadNumber(const Json& v, const std::string& what) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d)) return d;
    }
    if (!v.is_null()) engine::LogWarning("Saved game: \"" + what + "\" is not a number; read as 0");
    return 0;
}

// Never null: a default-built config stands in when there is none to load, so callers can
// dereference the result.
std::shared_ptr<NormalConfig> Normal() {
    auto config = NormalConfig::GetPlatformOrDefault();
    return config ? config : std::make_shared<NormalConfig>();
}

struct Difficulty {
    int coins = 0;
    int money = 0;
};

Difficulty DifficultyOf(const std::string& hard) {
    const auto config = Normal();
    if (hard == "Hard") return {config->LevelHardCoins, config->LevelHardMoneys};
    if (hard == "SuperHard") return {config->LevelSuperHardCoins, config->LevelSuperHardMoneys};
    return {config->LevelNormalCoins, config->LevelNormalMoneys};
}

engine::Random& RoadRandom() {
    // Without a world the draws come from this generator, seeded with 1 and kept between calls, so
    // they move on within a session but repeat in the next.
    static engine::Random fallback(1);
    engine::World* world = LevelRoadHooks::Get().world;
    return world ? world->random() : fallback;
}

// The win streak's rung for this level, its line bombs turned at random; marks the level in progress.
std::vector<std::string> StreakPieces(const std::string& levelType) {
    // LevelStart is matched by a LevelEnd in PlayCompleted, Won or Lost, so this belongs only in a
    // run that really starts; JoinPlaying calls it once UseLife has let the run through.
    InnerBoosterConfig rung{"", ContinueWinRunningHelper::LevelStart(levelType)};
    EngineRandom random(RoadRandom());
    return rung.RandomBoosters(random);
}

void Toast(const std::string& key) {
    MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString(key), {0, 0, 0},
                                        "toast_message_ui.prefab", 2.0f);
}

// The money is already in the bank; this only plays the fill.
void ShowSafeFill(int64_t oldNumber, int64_t newNumber, std::function<void()> then) {
    KestovaHelper3::UpdateSafeUI();
    auto* scene = MySceneManager::GetBack().Popup<SafeAnimationScene>(SafeAnimationScene::kPrefab,
                                                                      &SceneEffects::ScaleFadeInEffect);
    // The callback has to run on this path too, since Won opens the completed screen from it.
    if (!scene) {
        engine::LogWarning("The piggy-bank fill cannot be shown");
        if (then) then();
        return;
    }
    scene->OnStart(oldNumber, newNumber, std::move(then));
}

// Pads to at least two digits and cuts nothing: 7 gives 07, while 345 milliseconds or a four-digit
// year keep their digits.
std::string Two(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Cuts at the last dot, so FlyBomb.prefab gives FlyBomb and a name without a dot stays whole.
std::string Stem(const std::string& piece) {
    const auto dot = piece.rfind('.');
    return dot == std::string::npos ? piece : piece.substr(0, dot);
}

void ReportResult(const LevelRunState& run, const PlayData& data, double seconds, int money) {
    const engine::DateTime now = MySystemHelper::UtcNow();
    const std::string player = GameDataHelper::Get().GetPlayerId();
    // True when the run began with any pieces, streak and reward pieces included, or when a
    // booster was used during play.
    bool boostering = !run.pieces.empty();
    for (const auto& [booster, count] : data.play_boosters) boostering = boostering || count > 0;
    AnalyticsDict first{{"level", Two(now.Year()) + "-" + Two(now.Month()) + "-" + Two(now.Day()) + "_" +
                                      run.type + "_" + std::to_string(run.level)},
                        {"rowKey", Two(now.Hour()) + "-" + Two(now.Minute()) + "-" + Two(now.Second()) + "-" +
                                       Two(now.Millisecond()) + "_" + player},
                        {"player_id", player},
                        {"playLevelTime", seconds},
                        {"completed", data.isCompleted},
                        {"purchasing", KestovaHelper::GetPurchasingPrice()},
                        {"booster_moneys", std::int32_t(money)},
                        {"level_version", run.levelConfig.version},
                        {"version", ConfigEnvironment::Get().AppVersion()},
                        {"platform", PlatformHelper::GetRootPath()},
                        {"analyticsScore", std::int32_t(data.analyticsScore)},
                        {"use_step", std::int32_t(data.use_step)},
                        {"boostering", boostering}};
    AnalyticsDict pieces;
    // Piece names serve as keys, so duplicates merge: two FlyBomb.prefab entries give one FlyBomb
    // with the value 1.
    for (const std::string& piece : run.pieces) pieces[Stem(piece)] = std::int32_t(1);
    AnalyticsDict moves{{"out_of_moves", std::int32_t(data.faild_number)},
                        {"remain_moves", std::int32_t(data.remain_step)}};
    // Starts as an empty object, so a result without targets sends {} instead of null.
    Json targets = Json::object();
    if (data.targets)
        for (const auto& [name, count] : *data.targets) targets[name] = count;
    AnalyticsDict remain{{"remain_targets", targets.dump()}};
    AnalyticsDict uses;
    for (const char* booster : {"booster_paint_roll", "booster_shovel", "booster_gloves"}) {
        auto found = data.play_boosters.find(booster);
        uses[booster] = std::int32_t(found == data.play_boosters.end() ? 0 : found->second);
    }
    AnalyticsHelper::Get().Report("BrivoltLevel", "level", "rowKey", {first, pieces, moves, remain, uses});
}

void OpenReplay(const LevelRunState& run, std::vector<std::string> boosters,
                std::vector<std::string> rewards) {
    KestovaHelper3::OpenStartPopup(
        {run.type, run.level, run.levelConfig.Clone(), true, std::move(boosters), std::move(rewards), {}});
}

// Settles the win before any screen opens: the life goes back, the bank fills, and the reward is
// recorded before the level advances. The money counts twice on purpose of the rules here, once in
// the bank and once in full in the reward.
void Won(const LevelRunState& run, int coins, int money, int tokens, int collected) {
    if (run.lifeTaken) ServerHeartHelper::Get().Append();
    auto& data = GameDataHelper::Get();
    // Only a stored JSON true enables the bank; a missing value or the number 1 leaves it off.
    const bool safe = data.GetGroupValue("Safe", "Enable", Json()) == Json(true);
    int64_t old = 0, now = 0;
    if (safe) {
        old = int64_t(ReadNumber(data.GetGroupValue("Safe", "Number", Json()), "Safe/Number"));
        // Fills up to the limit but never lowers a bank already above it. With a limit of 100, 90
        // plus 30 gives 100, while 120 plus 30 stays 120.
        now = std::max<int64_t>(old, std::min<int64_t>(KestovaHelper2::SafeFullCoins(), old + money));
        data.SetGroupValue("Safe", "Number", Json(double(now)));
    }
    if (collected > 0) ActivityCollectHelper::CollectAll(collected, false);
    // Stored by the save that advances the level, with the bank's fill and the event's count, so a kill
    // can neither lose them nor let a replay earn them twice.
    LevelReward::Record({coins, money, tokens});
    KestovaHelper2::SetLastPlayLevel(run.level + 1);
    ContinueWinRunningHelper::LevelEnd(true, true);
    // Copies the counts, since with the bank enabled this can run after Won has returned.
    auto open = [coins, money, tokens] {
        LevelRoadHooks::Get().PlaySound("level_completed.mp3");
        LevelCompletedScene::Open(coins, money, tokens);
    };
    if (safe)
        ShowSafeFill(old, now, open);
    else
        open();
}

// With a life left or unlimited lives the same level is offered again, with no boosters
// preselected. Otherwise the player goes back to the room and gets the sale or the heart tip
// there.
void Lost(const LevelRunState& run) {
    auto& hooks = LevelRoadHooks::Get();
    ContinueWinRunningHelper::LevelEnd(true, false);
    ServerHeartHelper::Get().UpdateNumber();
    auto inventory = BoosterHelper::Inventory();
    // Holds its own copy of the run, because it is also handed to the sale as a callback and must
    // not depend on the caller's reference.
    auto replay = [run] {
        LevelRoadHooks::Get().PlaySound("level_faild.mp3");
        OpenReplay(run, {}, {});
    };
    if (inventory->GetBoosterNumber(kLife) > 0 || inventory->IsFreeing(kLife)) {
        // Below three counted failures the replay opens directly. From three on the sale is tried
        // first with the replay as its callback, and the replay runs here only when the sale
        // reports that it did not open.
        if (KestovaVideoHelper::FailedNumber(KestovaVideoHelper::kLocalSalePrefix) < 3 ||
            !KestovaHelper3::OpenLocalSale(replay))
            replay();
    } else {
        hooks.PlaySound("level_faild.mp3");
        hooks.JoinToRoom(
            [] {
                auto after = [] {
                    if (!KestovaHelper3::OpenLocalSale(std::function<void()>{})) HeartTipScene::Open({});
                };
                // The delay needs a world to run on; without one the step follows at once rather
                // than being lost.
                if (engine::World* world = LevelRoadHooks::Get().world)
                    RunAfter(*world, 0.2f, after);
                else
                    after();
            },
            false);
    }
    GameDataHelper::Get().Save();
    SaveUpload::Upload(false);
}

}  // namespace

}  // namespace kestova

namespace kestova::KestovaHelper2 {

void JoinPlayLevel() {
    auto& hooks = LevelRoadHooks::Get();
    // A won level's rewards that a killed game never collected arrive before the next level.
    LevelReward::GrantPending();
    const int level = GetLastPlayLevel();
    std::optional<LevelConfig> file = hooks.LoadLevel("Normals", level);
    if (!file) return Toast("message_out_of_level");
    // IsSupported also refuses when the level files are set but their support configuration cannot
    // be loaded, so this message covers that case too.
    if (!hooks.IsSupported(*file)) return Toast("message_low_version");
    KestovaHelper3::OpenStartPopup({"Normals", level, std::move(*file), false, {}, {}, {}});
}

}  // namespace kestova::KestovaHelper2

namespace kestova::KestovaHelper3 {

std::vector<std::string> BoosterPieces(const std::string& booster, engine::Random& random) {
    // An odd draw gives the vertical bomb and an even one the horizontal, so 37 is vertical and 38
    // horizontal. The other boosters draw nothing from the random source.
    if (booster == "booster_line_fly")
        return {random.Range(1, 100) % 2 == 1 ? "VerticalBomb.prefab" : "HorizontalBomb.prefab",
                "FlyBomb.prefab"};
    if (booster == "booster_color") return {"ColorBomb.prefab"};
    // Every other id lands here, so an unknown booster also gives a bomb and a fly bomb.
    return {"Bomb.prefab", "FlyBomb.prefab"};
}

void OpenStartPopup(StartPopupArgs args) {
    // These copies are taken before args is moved into Open, and the callback owns them, so it can
    // run after this call has returned. A play callback set by the caller is overwritten.
    const std::string type = args.type;
    const int level = args.level;
    const LevelConfig levelConfig = args.levelConfig.Clone();
    args.play = [type, level, levelConfig](const std::vector<std::string>& boosters,
                                           const std::vector<std::string>& rewards) {
        JoinPlaying(type, level, levelConfig, boosters, rewards);
    };
    LevelStartScene::Open(std::move(args));
}

void JoinPlaying(const std::string& type, int level, const LevelConfig& levelConfig,
                 const std::vector<std::string>& boosters, const std::vector<std::string>& boosters_rewards) {
    auto& road = LevelRoad::Get();
    if (road.pressed) {
        engine::LogInfo("A level run is already starting; the press is ignored");
        return;
    }
    road.pressed = true;
    // Until the start-up grants it, a reward a killed game left behind arrives with the next level.
    LevelReward::GrantPending();
    // UseLife may run its callback within the call or later, from the lives popup, so both objects
    // are shared with it rather than left on the stack. The flag tells the code below which of the
    // two happened.
    auto entered = std::make_shared<bool>(false);
    auto run = std::make_shared<LevelRunState>();
    run->type = type, run->level = level, run->levelConfig = levelConfig.Clone();
    run->boosters = boosters, run->boosters_rewards = boosters_rewards;
    KestovaHelper::UseLife(
        [run, entered] {
            *entered = true;
            auto& hooks = LevelRoadHooks::Get();
            auto inventory = BoosterHelper::Inventory();
            // Under unlimited lives the spend took nothing.
            run->lifeTaken = !inventory->IsFreeing(kLife);
            hooks.StopMusic();
            for (const std::string& id : run->boosters) {
                // Read before the spend, so it tells how this unit was paid for: a free use still
                // drops its pieces but is not refunded.
                const bool free = inventory->IsFreeing(id);
                // A booster that could not be spent drops nothing.
                if (!KestovaHelper::UseBooster(id, {}, 1)) continue;
                if (!free) run->spentBoosters.push_back(id);
                for (std::string& piece : BoosterPieces(id, RoadRandom()))
                    run->pieces.push_back(std::move(piece));
            }
            // Streak and reward pieces stay out of spentBoosters, so a refund never turns them
            // into inventory units.
            for (std::string& piece : StreakPieces(run->type)) run->pieces.push_back(std::move(piece));
            run->pieces.insert(run->pieces.end(), run->boosters_rewards.begin(), run->boosters_rewards.end());
            auto& data = GameDataHelper::Get();
            run->playLevelTime = ReadNumber(data.GetValue("PlayLevelTime", Json()), "PlayLevelTime");
            run->startTime = hooks.GameClock();
            // The life and the boosters leave the disk together.
            data.Save();
            // Set before JoinToPlay, whose fallback completes the run at once; set afterwards, a
            // finished run would stay listed. It is a copy, so clearing it in PlayCompleted leaves
            // the callback's run intact.
            LevelRoad::Get().running = *run;
            hooks.JoinToPlay(run->type, run->level, run->pieces, run->levelConfig,
                             [run](const PlayData& result) { PlayCompleted(*run, result); });
        },
        1);
    if (*entered) return;
    // Waiting on the lives popup: closed without a life, the next press may try again.
    BaseScene* popup = MySceneManager::GetDefault().GetTopScene();
    // With no popup to wait on, the press is released here, or play would stay blocked.
    if (!popup) {
        road.pressed = false;
        return;
    }
    // If the level was entered meanwhile, closing the popup must not release the press, because
    // the run now holds it.
    popup->AddListener([entered](const std::string& state, BaseScene*) {
        if (state == BaseScene::_Closed && !*entered) LevelRoad::Get().pressed = false;
    });
}

void PlayCompleted(const LevelRunState& run, const PlayData& data) {
    auto& hooks = LevelRoadHooks::Get();
    auto& road = LevelRoad::Get();
    // Released before any popup opens, so that a new press from the replay is accepted.
    road.pressed = false;
    road.running.reset();
    auto& saved = GameDataHelper::Get();
    if (!data.isPlaying) {
        // The outcomes differ in these arguments: false, false for an unplayed run, true, false
        // for a loss and true, true for a win.
        ContinueWinRunningHelper::LevelEnd(false, false);
        // Only what the press took comes back.
        for (const std::string& id : run.spentBoosters) BoosterHelper::Inventory()->AppendBooser(id, 1);
        if (run.lifeTaken) ServerHeartHelper::Get().Append();
        saved.Save();
        // Offers the same boosters and rewards again, unlike the replay after a loss.
        OpenReplay(run, run.boosters, run.boosters_rewards);
        return;
    }
    // A clock behind the start, such as the 0 that GameClock returns without a world, counts as no
    // time instead of a negative one.
    const double seconds = std::max(0.0, hooks.GameClock() - run.startTime);
    // The earlier total loses its fraction before the new seconds are added: 100.7 and 30.5 give
    // 130.5.
    saved.SetValue("PlayLevelTime", Json(std::trunc(run.playLevelTime) + seconds));
    const Difficulty difficulty = DifficultyOf(run.levelConfig.Hard);
    // Worked out before the split because the report carries it for a loss too, though only Won
    // pays it.
    const int money = difficulty.money + data.reward_number;
    KestovaVideoHelper::LevelResult(data.isCompleted, data.remain_step);
    if (data.isCompleted)
        Won(run, difficulty.coins, money, data.booster_build_activity, data.collect_number);
    else
        Lost(run);
    ReportResult(run, data, seconds, money);
    saved.Save();
}

}  // namespace kestova::KestovaHelper3
