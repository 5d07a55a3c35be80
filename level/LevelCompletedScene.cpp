/*
 * Presents a won level's reward, flies it to the counters and then leaves for the room. OnStart
 * fills the badges and waits for a tap; Collect starts three flights, each granting its own item
 * on arrival, and Finish follows by timer. GrantAndLeave then grants whatever is still pending,
 * stores the win streak, saves and joins the room. The reward must arrive however the screen ends,
 * so a missing screen, a broken one and an early destruction each grant the pending record as
 * well. finished_ keeps those endings from running twice.
 */
#include "level/LevelCompletedScene.h"

#include <string>

#include <nlohmann/json.hpp>

#include "board/model/ParticleSystemHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/SaveUpload.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/LevelReward.h"
#include "level/LevelRoadHooks.h"
#include "level/RoadText.h"

namespace kestova {
namespace {

// The order matches counts_: coins, money, tokens. Labels are filled by index, so the two must
// change together.
const char* const kItems[] = {"booster_coins", "booster_money", "booster_build_activity"};
// Only the balloons pop to this peak; they float once they are in.
constexpr float kBalloonPeak = 1.3f;

// The badge is where a flight starts; the Counter path below is where it lands. Both are built
// from the booster's id, so the prefab's object names must equal the ids.
std::string Badge(const char* booster) {
    return std::string("Canvas/Background/") + booster;
}
std::string Counter(const char* booster) {
    return std::string("Canvas/Background/LeftTop/") + booster + "/icon";
}

// Whatever is left of the record, granted without flights; the streak the win made is kept with it; then
// the room.
void GrantAndLeave(std::function<void()> callback) {
    // Granting, the streak and the save all come before the join, so they are stored even if the
    // room's callback never runs. A streak of 3 is written as 4.
    LevelReward::GrantPending();
    GameDataHelper::Get().SetGroupValue("BehaveData", "ContinueWinNumber",
                                        Json(double(ContinueWinRunningHelper::GetWinNumber() + 1)));
    GameDataHelper::Get().Save();
    LevelRoadHooks::Get().JoinToRoom(
        [callback] {
            // Saved again before the upload, so that changes made while joining are included.
            GameDataHelper::Get().Save();
            SaveUpload::Upload(false);
            LevelRoadHooks::Get().PlayMusic("play_background.mp3");
            if (callback) callback();
        },
        true);
}

}  // namespace

LevelCompletedScene* LevelCompletedScene::Open(int coins, int money, int tokens) {
    auto* screen =
        MySceneManager::GetBack().Popup<LevelCompletedScene>(kPrefab, &SceneEffects::CustomizeOpenEffect);
    // Without a screen there is nobody to tap, so the reward is granted at once and the level is
    // left with no callback.
    if (!screen) {
        engine::LogError("The level completed screen cannot be shown; the reward is granted without it");
        GrantAndLeave({});
        return nullptr;
    }
    screen->OnStart(coins, money, tokens, {});
    return screen;
}

void LevelCompletedScene::OnStart(int coins, int money, int tokens, std::function<void()> callback) {
    counts_[0] = coins, counts_[1] = money, counts_[2] = tokens;
    callback_ = std::move(callback);
    engine::Transform& root = transform();
    // Each path needed for collecting is checked up front, because the code below dereferences
    // some of them without a test.
    bool whole = root.Find("Canvas/Background") != nullptr &&
                 root.Find("Canvas/Background/LeftTop/booster_build_activity");
    for (const char* item : kItems)
        whole = whole && root.Find(Badge(item) + "/count") && root.Find(Counter(item));
    engine::ui::Button* background = nullptr;
    // The lookup runs only if all earlier parts were found, so a true result also means background
    // is set.
    whole = whole && TransformExtension::FindType(root, "Canvas/Background", background);
    if (!whole) {
        // A broken screen must not keep a won level's reward.
        engine::LogError(
            "The level completed screen lacks parts of its collection; granting without flights");
        // Set before leaving, so that OnDestroy does not grant a second time.
        finished_ = true;
        GrantAndLeave(std::move(callback_));
        return;
    }
    for (int i = 0; i < 3; ++i)
        RoadText::Set(root, Badge(kItems[i]) + "/count", "x" + std::to_string(counts_[i]));
    auto& hooks = LevelRoadHooks::Get();
    // No hook counts as not showing. The counter and the badge are hidden together, and Fly later
    // reads the badge's visibility to decide whether tokens count.
    tokensShown_ = hooks.buildActivityShowing && hooks.buildActivityShowing();
    root.Find("Canvas/Background/LeftTop/booster_build_activity")->gameObject().SetActive(tokensShown_);
    root.Find(Badge("booster_build_activity"))->gameObject().SetActive(tokensShown_);
    background->onClick().AddListener(*this, [this] { Collect(); });
    engine::SkeletonAnimation* figure = nullptr;
    // The routine is kept so that Finish can stop it in the middle of a clap.
    if (TransformExtension::FindType(root, kFigure, figure))
        clap_ = StartRoutine(RepeatingPlayClap(engine::Handle<engine::SkeletonAnimation>(figure)));
}

engine::Routine LevelCompletedScene::RepeatingPlayClap(engine::Handle<engine::SkeletonAnimation> figure) {
    // The figure may go before the screen does; the routine then ends.
    for (int i = 0; i < 2 && figure; ++i) {
        AudioHelper::GetSound(world()).Play("clap.wav");
        figure->SetAnimation(0, "applaud", false);
        co_await engine::WaitForSeconds{kApplaudSeconds};
    }
    if (figure) figure->SetAnimation(0, "handDown", false);
    co_await engine::WaitForSeconds{kHandDownSeconds};
    if (figure) figure->SetAnimation(0, "idle", true);
    // Cleared at the natural end, so Finish holds no stale routine.
    clap_ = {};
}

void LevelCompletedScene::Fixed(engine::Transform& balloon) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    // Each balloon draws its own pace and start, so they drift apart. A draw of 0.5 gives 1.25
    // seconds each way, a loop of 2.5 seconds.
    engine::Random& random = world().visualRandom();
    const float half = 1 + 0.5f * random.Value();
    const float delay = 0.5f * random.Value();
    // By, not to: the screen's layout may still move the balloon's rest before it starts.
    tweens->CreateSequence()
        .Append(engine::LocalMoveBy(balloon, {0, kFloatHeight, 0}, half))
        .Append(engine::LocalMoveBy(balloon, {0, -kFloatHeight, 0}, half))
        .SetTarget(engine::TargetOf(balloon.gameObject()))
        .SetLoops(-1)
        .SetDelay(delay);
}

void LevelCompletedScene::CustomizeOpenEffect(std::function<void()> action, float) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // The action must run even when nothing can be animated, as the opener may be waiting for it.
    if (!tweens) {
        if (action) action();
        return;
    }
    struct Pop {
        const char* child;
        float peak, delay;
    } const pops[] = {{"Canvas/Background/wutai", 1.1f, 0},
                      {"Canvas/Background/l_qiqiu_blue", kBalloonPeak, 0.1f},
                      {"Canvas/Background/r_qiqiu_blue", kBalloonPeak, 0.1f},
                      {"Canvas/Background/l_qiqiu_green", kBalloonPeak, 0.15f},
                      {"Canvas/Background/r_qiqiu_green", kBalloonPeak, 0.15f},
                      {"Canvas/Background/l_qiqiu_red", kBalloonPeak, 0.2f},
                      {"Canvas/Background/r_qiqiu_red", kBalloonPeak, 0.2f},
                      {"Canvas/Background/title", 1.1f, 0.25f},
                      {"Canvas/Background/Tap to continue", 1.1f, 0.2f},
                      {"Canvas/Background/booster_coins", 1.1f, 0.2f},
                      {"Canvas/Background/booster_money", 1.1f, 0.2f}};
    engine::SequenceHandle sequence = tweens->CreateSequence();
    if (engine::Transform* figure = transform().Find(kFigure))
        sequence.Insert(0, engine::LocalMoveX(*figure, 750, 0.4f));
    for (const Pop& pop : pops) {
        engine::Transform* child = transform().Find(pop.child);
        if (!child) continue;
        // Shrunk at once rather than when its turn comes; otherwise the part would show at full
        // size during its delay.
        child->SetLocalScale({0, 0, 1});
        engine::SequenceHandle one = tweens->CreateSequence();
        one.AppendInterval(pop.delay);
        one.Append(engine::Scale(*child, pop.peak, 0.2f));
        one.Append(engine::Scale(*child, 1.0f, 0.2f));
        // All pops are inserted at 0 and separated by their own delays. The title ends last, at
        // 0.25 + 0.2 + 0.2 = 0.65 seconds, and the action follows.
        sequence.Insert(0, one);
        // Exact comparison works here because both sides come from the same constant. Floating
        // moves the position and the pop changes the scale, so the two can overlap.
        if (pop.peak == kBalloonPeak) Fixed(*child);
    }
    sequence.AppendCallback(std::move(action));
}

void LevelCompletedScene::Fly(const char* booster, int count, float delay, float seconds) {
    engine::Transform* badge = transform().Find(Badge(booster));
    engine::Transform* icon = transform().Find(Counter(booster));
    // Read when the flight starts and captured, so a later change of visibility does not alter the
    // grant.
    const bool shown = badge && badge->gameObject().activeInHierarchy();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    const std::string id = booster;
    // The badge may be destroyed before its flight ends. The grant goes through regardless; the
    // bloom and the removal are skipped.
    engine::Handle<engine::GameObject> held;
    if (badge) held = engine::Handle<engine::GameObject>(badge->gameObject());
    auto arrive = [id, count, shown, held] {
        // A hidden tokens badge grants nothing; its part of the record is cleared all the same.
        LevelReward::GrantItem(id, shown ? count : 0);
        // Listeners are told after the grant, so a counter that reads the inventory sees the new
        // number.
        if (shown) BoosterHelper::onChanged.Invoke(id, true);
        if (engine::GameObject* b = held.get()) {
            ParticleSystemHelper::Instantiate("fx_huojian_bloom.prefab", b->transform().position(), 32767);
            b->world().Destroy(*b);
        }
    };
    // With no way to animate, the item is granted immediately instead of being lost.
    if (!tweens || !badge || !icon) return arrive();
    engine::SequenceHandle part = tweens->CreateSequence();
    part.AppendInterval(delay);
    part.Append(engine::Move(*badge, icon->position(), seconds));
    // Shrinking runs beside the move and ends after 0.5 seconds, well before the badge lands.
    part.Join(engine::Scale(*badge, 0.5f, 0.5f));
    part.AppendCallback(arrive);
}

void LevelCompletedScene::Collect() {
    // A second tap, or one after the end, would otherwise start the flights and their grants
    // again.
    if (collecting_ || finished_) return;
    collecting_ = true;
    if (engine::Transform* background = transform().Find("Canvas/Background"))
        if (auto* button = background->gameObject().GetComponent<engine::ui::Button>())
            button->onClick().RemoveAllListeners();
    if (engine::Transform* hint = transform().Find("Canvas/Background/Tap to continue"))
        world().Destroy(hint->gameObject());
    // Arrivals are staggered: money at 1.1 seconds, coins at 0.3 + 1.0 = 1.3 and tokens at 0.6 +
    // 1.0 = 1.6.
    Fly("booster_coins", counts_[0], 0.3f, 1.0f);
    Fly("booster_money", counts_[1], 0, 1.1f);
    Fly("booster_build_activity", counts_[2], 0.6f, 1.0f);
    engine::Handle<LevelCompletedScene> self(*this);
    auto done = [self] {
        if (LevelCompletedScene* screen = self.get()) screen->Finish();
    };
    // Waits for the last arrival at 1.6 seconds plus a pause. Lengthening a flight above means
    // raising this number, or Finish would grant the item before its badge lands.
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
        tweens->DelayedCall(1.6f + kAfterCollection, done);
    else
        done();
}

void LevelCompletedScene::Finish() {
    if (finished_) return;
    finished_ = true;
    StopRoutine(clap_);
    clap_ = {};
    // Items that have landed are already off the record, so this grants just what is left.
    GrantAndLeave(std::move(callback_));
}

void LevelCompletedScene::OnDestroy() {
    // Gone before its collection ended: the rest of the reward still arrives.
    if (!finished_) {
        finished_ = true;
        LevelReward::GrantPending();
    }
    // The base cleanup comes last, after the reward has been dealt with.
    BaseScene::OnDestroy();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LevelCompletedScene, Field("UICanvas", &LevelCompletedScene::UICanvas),
                         Field("BackgroundCanvasUI", &LevelCompletedScene::BackgroundCanvasUI));

}  // namespace kestova
