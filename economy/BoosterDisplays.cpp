// The grant displays of the inventory: the received-items box and the icons that fly to their counters.
#include <algorithm>
#include <cmath>
#include <memory>

#include "board/model/ParticleSystemHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/EconomyHooks.h"
#include "economy/OpenScreens.h"
#include "economy/ServerHeartHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Image.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/WindowSizeHelper.h"
#include "ui/BoosterNumberUI.h"
#include "ui/KestovaHelper2.h"
#include "ui/MessageBoxScene.h"
#include "ui/UIEffectHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

constexpr int kOverlayOrder = 32767;
constexpr float kIconSpacing = 150;

engine::Transform& Overlay() { return UIEffectHelper::Get(UIEffectHelper::kTopOrder).root(); }

void PlaySound(const std::string& name) { AudioHelper::GetSound(*engine::World::Current()).Play(name); }

// Coins, life and money have their own sounds and everything else shares "get_booster.wav".
// ShowBoostersEffect compares against that literal to limit the shared sound, so the two must stay
// the same.
std::string ArrivalSound(const std::string& booster) {
    if (booster == "booster_coins") return "get_booster_coins.wav";
    if (booster == "booster_life") return "get_booster_life.wav";
    if (booster == "booster_money") return "get_booster_money.mp3";
    return "get_booster.wav";
}

// Takes an overlay-local point, as the flights record it, and converts it to the world position
// that Instantiate is given here.
void Bloom(engine::Transform& overlay, engine::Vec3 localPosition) {
    ParticleSystemHelper::Instantiate("fx_huojian_bloom.prefab", &overlay, overlay.TransformPoint(localPosition),
                                      kOverlayOrder);
}

// The trail is a child of the icon, so it moves with it along the curve.
void Trail(engine::GameObject& icon) {
    if (engine::GameObject* trail = ParticleSystemHelper::Instantiate("fx_bushu.prefab", &icon.transform(), kOverlayOrder))
        trail->transform().SetLocalScale({2, 2, 2});
}

// A display that hides its icons: the board or a screen that draws over the counters is up.
bool CountersHidden() {
    auto& screens = OpenScreens::Get();
    return screens.Find(ScreenKind::LevelStartPopup) || screens.Find(ScreenKind::LevelScreen) ||
           screens.Find(ScreenKind::TitleScreen);
}

// The running flights of one display; it ends half a second after the last arrival.
struct Flight {
    // The same value must reach AppendInputBusy at the start and DeleteInputBusy at the end, so it
    // lives in the shared flight.
    std::string busyKey;
    std::function<void()> done;
    // Raised for each icon sent off and lowered on its arrival; Finish runs when it is back at 0.
    int flying = 0;
    bool otherSoundPlayed = false;
};

void Finish(const std::shared_ptr<Flight>& flight, engine::TweenManager* tweens) {
    // The closure holds the shared pointer, which keeps the key and the callback alive after
    // ShowBoostersEffect has returned. This flight's input block is lifted before done runs, so
    // done may start something that needs input.
    auto end = [flight] {
        KestovaHelper2::DeleteInputBusy(flight->busyKey);
        if (flight->done) flight->done();
    };
    if (tweens)
        tweens->DelayedCall(0.5f, end);
    else
        end();
}

}  // namespace

// Adds units and free minutes in memory and leaves the saving to the caller, so a package is
// stored as a whole.
void BoosterHelper::GrantPackage(const BoosterPackageConfig& package) {
    const auto inventory = Inventory();
    // Expiries first, unsaved, so no check during the grant saves half of it.
    for (const auto& item : package.boosters) inventory->ForceRefresh(item.booster, false);
    for (const auto& item : package.boosters) {
        // A package from the configuration only gives: a paid sale must never take items away.
        if (item.number < 0) {
            engine::LogError("Package item \"" + item.booster + "\" has a negative count " +
                             std::to_string(item.number) + "; it grants nothing");
            // The skip also drops this item's free minutes; the other items of the package are
            // still granted.
            continue;
        }
        ChangeCount(item.booster, item.number);
        inventory->AppendFreeBooser(item.booster, item.minute);
    }
}

// Lives are kept by ServerHeartHelper, everything else by the inventory. There a removal larger
// than the stock ends at 0: a count of 3 with a delta of -5 sums to -2, which SetBooser clamps.
void BoosterHelper::ChangeCount(const std::string& booster, int64_t delta) {
    if (booster == ServerHeartHelper::kLife)
        ServerHeartHelper::Get().Append(delta);
    else
        Inventory()->AppendBooser(booster, delta);
}

void BoosterHelper::ShowBoosters(const BoosterPackageConfig& package, std::function<void()> done, float gray) {
    // The grant must come first, because ShowGrantedBoosters begins by saving and would otherwise
    // store the game without these items.
    GrantPackage(package);
    ShowGrantedBoosters(package, std::move(done), gray);
}

void BoosterHelper::ShowGrantedBoosters(const BoosterPackageConfig& package, std::function<void()> done, float gray) {
    // Saved before the box: a run killed while it is up keeps the grant.
    GameDataHelper::Get().Save();
    PlaySound("purchasing_completed.wav");
    // A registered hook replaces the built-in box. The flight and the caller's action then depend
    // on the hook running the callback it receives. As on the other two routes, record is false,
    // because the items are granted already and true would add them twice.
    if (const auto& show = EconomyHooks::Get().showReceivedBox) {
        show(package, gray, [package, done = std::move(done)] { ShowBoostersEffect(package, done, false); });
        return;
    }
    auto* box = MySceneManager::GetFront().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                  &SceneEffects::ScaleFadeInEffect);
    if (!box) {
        // Without the box the grant goes on to its flight, so the caller's action still runs.
        engine::LogError("No received-items box to show; the items fly at once");
        return ShowBoostersEffect(package, std::move(done), false);
    }
    const auto table = LocalizationHelper::Get("NormalRegions");
    ButtonConfig ok;
    ok.parent = MessageBoxScene::kButtons;
    ok.prefab = MessageBoxScene::kOk;
    ok.label = table->GetString("btn_ok");
    // The back key presses it too, so the flight and the caller's action are never skipped.
    ok.isDefault = true;
    // The package is captured by value, since the button may be pressed long after this call and
    // its reference argument are gone.
    ok.onClick = [package, done = std::move(done), gray](engine::Component*) {
        MySceneManager::GetFront().Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, gray);
        ShowBoostersEffect(package, done, false);
    };
    std::vector<ButtonConfig> buttons{std::move(ok)};
    std::vector<PrefabConfig> items;
    // Each row receives its item inside a std::any, so the code that unpacks it must ask for
    // exactly the stored type.
    for (const auto& item : package.boosters)
        items.push_back({MessageBoxScene::kContent, "receive_booster_ui", std::any(item), {}});
    box->OnStart(table->GetString("title_receive_booster"), table->GetString("message_receive_booster"), &buttons,
                 &items, true);
}

void BoosterHelper::ShowBoosters(const BoosterConfig& item, std::function<void()> done) {
    ShowBoosters(BoosterPackageConfig{"", "", {item}}, std::move(done), 0.78f);
}

namespace {

// Where a flying icon of `booster` lands: a counter of an open screen (with that screen's canvas), or a
// fixed corner of the overlay.
struct EndTarget {
    // Null when no open screen offers a counter. In that case canvas is null too and only fallback
    // may be used.
    engine::Transform* found = nullptr;
    engine::Transform* canvas = nullptr;
    engine::Vec3 fallback;
};

EndTarget FindEndTarget(const std::string& booster) {
    const engine::Vec2 screen = WindowSizeHelper::CurrentScreenSize();
    // Stretches the fallback's x on screens wider than 16:9. At 2400x1080, 2400 * 0.5625 = 1350
    // exceeds 1080, so a = 1.25 and -890 becomes -1112.5. At 1920x1080 or narrower, or with a
    // height of 0, it stays 1.
    const float a = screen.y > 0 && screen.x * 0.5625f > screen.y ? screen.x * 0.5625f / screen.y : 1.0f;
    struct Target {
        ScreenKind kind;
        std::string path;
    };
    std::vector<Target> searched;
    EndTarget end;
    if (booster == "booster_life") {
        searched = {{ScreenKind::RoomScreen, "FrontCanvas/Background/LeftTop_Static/Life/icon"}};
        end.fallback = {-890 * a, 485, 0};
    } else if (booster == "booster_coins") {
        searched = {{ScreenKind::RoomScreen, "FrontCanvas/Background/LeftTop_Static/Coins/icon"}};
        end.fallback = {-190 * a, 485, 0};
    } else if (booster == "booster_money") {
        searched = {{ScreenKind::RoomScreen, "FrontCanvas/Background/LeftTop_Static/Money/icon"}};
        end.fallback = {-540 * a, 485, 0};
    } else {
        // Order matters: a booster's own slot on the level screen is preferred, and the room's
        // start button serves when that screen or slot is absent.
        searched = {{ScreenKind::LevelScreen, "Canvas/Background/right/" + booster},
                    {ScreenKind::RoomScreen, "FrontCanvas/Background/RightBottom_Static/start_btn"}};
        end.fallback = {840 * a, -430, 0};
    }
    // A screen that is not open, or that lacks the path, only moves the search on to the next
    // candidate. If none fits, end keeps found null and carries the fallback set above.
    for (const auto& target : searched) {
        BaseScene* scene = OpenScreens::Get().Find(target.kind);
        if (!scene) continue;
        engine::Transform* found = TransformExtension::FindPath(scene->transform(), target.path);
        if (!found) continue;
        end.found = found;
        end.canvas = scene->UICanvas ? &scene->UICanvas->transform() : &scene->transform();
        return end;
    }
    return end;
}

// The landing point in the overlay's own space. A screen scaled from another reference than the overlay
// still has its counter hit, where its canvas-local position would miss it.
engine::Vec3 OverlayEndPosition(const std::string& booster, engine::Transform& overlay) {
    const EndTarget end = FindEndTarget(booster);
    return end.found ? overlay.InverseTransformPoint(end.found->position()) : end.fallback;
}

}  // namespace

engine::Vec3 BoosterHelper::GetBoosterEndPosition(const std::string& booster) {
    // Gives a counter's place in the space of its own screen's canvas, whereas OverlayEndPosition
    // uses the overlay's space. The flights here are children of the overlay and therefore use the
    // latter.
    const EndTarget end = FindEndTarget(booster);
    return end.found ? end.canvas->InverseTransformPoint(end.found->position()) : end.fallback;
}

void BoosterHelper::ShowBoostersEffect(const BoosterPackageConfig& package, std::function<void()> done,
                                       bool record) {
    // Shared by the completion callbacks of all icons, so it lives until the last of them and the
    // closing delay are done.
    auto flight = std::make_shared<Flight>();
    KestovaHelper2::AppendInputBusy(flight->busyKey);
    flight->done = std::move(done);
    // Granted before any icon is made, so listeners told on arrival, and the save below, see the
    // new counts.
    if (record) GrantPackage(package);

    engine::World& world = *engine::World::Current();
    engine::TweenManager* tweens = engine::TweenRunner::For(world);
    engine::Transform& overlay = Overlay();
    const size_t n = package.boosters.size();
    // Centres the row on x = 0: three items start at -150, 0 and 150, a single one at 0.
    float x = (1.0f - float(n)) * 0.5f * kIconSpacing;
    for (const auto& item : package.boosters) {
        const engine::Vec3 start{x, 0, 0};
        x += kIconSpacing;
        // No icon will arrive to announce this item, so onChanged is raised now. Nothing is added
        // to flying, which lets the check at the end finish a display without flights.
        if (CountersHidden() || !tweens) {
            onChanged.Invoke(item.booster, true);
            continue;
        }
        engine::GameObject* made = PrefabSource::Create("booster_fly_ui", &overlay);
        // The icon may be destroyed while its tween is running, so the callbacks test this handle
        // before each use. If the template could not be made, the tween still runs without an
        // icon, and the event, the sound and done still follow.
        engine::Handle<engine::GameObject> icon(made);
        if (made) {
            if (auto* view = made->GetComponent<BoosterNumberUI>()) view->ReceiveMessage(item);
            made->transform().SetLocalPosition(start);
            Trail(*made);
        }
        // Fixed at the start; a counter that moves during the flight is not followed.
        const engine::Vec3 target = OverlayEndPosition(item.booster, overlay);
        const float d = std::hypot(target.x - start.x, target.y - start.y);
        // The distance shifts the start of a one-second path, so nearer icons land sooner. At d =
        // 1000 the icon waits 0.5 s and arrives at 1.5 s; at d = 300, from is -0.2, so it starts a
        // fifth of the way along and arrives at 0.8 s.
        const float from = d * 0.001f - 0.5f;  // negative: already part-way at the start
        const float arrive = from + 1.0f;
        // The extra 0.2 s is for shrinking at the target. Even at d = 0 the total is 0.7 s, so it
        // stays positive.
        const float total = arrive + 0.2f;
        const engine::Vec3 control = TransformExtension::CurveControl(start, target, false);
        ++flight->flying;
        // Shared between the progress and completion callbacks, so the bloom appears at the last
        // computed point even if the icon is gone by then.
        auto last = std::make_shared<engine::Vec3>(start);
        engine::TweenProgress(*tweens,
                              [icon, start, control, target, from, arrive, total, last](float p) {
                                  // Turns progress back into elapsed seconds. This holds only with
                                  // the linear ease set below; another ease would bend the wait,
                                  // the path and the shrink together.
                                  const float t = p * total;
                                  const float u = std::clamp(t - from, 0.0f, 1.0f);
                                  *last = engine::QuadraticBezier(start, control, target, u);
                                  if (!icon) return;
                                  icon->transform().SetLocalPosition(*last);
                                  // Full size until arrival, then down to 0: with arrive = 1, at t
                                  // = 1.1 the scale is 0.5.
                                  const float s = 1.0f - std::clamp((t - arrive) / 0.2f, 0.0f, 1.0f);
                                  icon->transform().SetLocalScale({s, s, s});
                              },
                              total)
            .SetEase(engine::Ease::Linear)
            .OnComplete([flight, icon, item, last, tweens, &world] {
                onChanged.Invoke(item.booster, true);
                if (icon) world.Destroy(*icon);
                Bloom(Overlay(), *last);
                const std::string sound = ArrivalSound(item.booster);
                // Two coin items play their sound twice, while the shared sound is heard once per
                // flight however many items use it.
                if (sound != "get_booster.wav" || !flight->otherSoundPlayed) PlaySound(sound);
                if (sound == "get_booster.wav") flight->otherSoundPlayed = true;
                if (--flight->flying == 0) Finish(flight, tweens);
            });
    }
    // Saved while the icons are still in the air, so the stored counts do not depend on the
    // animation being completed.
    GameDataHelper::Get().Save();
    // An empty package or hidden counters leave no completion callback to end the display, so the
    // input block and done are settled here.
    if (flight->flying == 0) Finish(flight, tweens);
}

void BoosterHelper::ShowUseBoosterEffect(const BoosterConfig& item, engine::Vec3 worldPosition,
                                         std::function<void()> done) {
    engine::World& world = *engine::World::Current();
    engine::TweenManager* tweens = engine::TweenRunner::For(world);
    engine::Transform& overlay = Overlay();
    // This flight works in world space because its destination is a world position, so the
    // overlay-local counter point is converted first.
    const engine::Vec3 start = overlay.TransformPoint(OverlayEndPosition(item.booster, overlay));
    engine::GameObject* made = PrefabSource::Create("booster_fly_mini_ui", &overlay);
    engine::Handle<engine::GameObject> icon(made);
    if (made) {
        made->transform().SetPosition(start);
        Trail(*made);
        engine::ui::Image* image = nullptr;
        if (TransformExtension::FindType(made->transform(), image))
            image->SetSprite(FindUiSprite("icon_" + item.booster + ".png"));
    }
    // The closing steps are one closure, so the animated and the immediate route end the same way:
    // icon removed, bloom, sound, then the caller's action.
    auto arrive = [icon, item, worldPosition, done = std::move(done), &world] {
        if (icon) world.Destroy(*icon);
        ParticleSystemHelper::Instantiate("fx_huojian_bloom.prefab", &Overlay(), worldPosition,
                                          kOverlayOrder);
        PlaySound("use_" + item.booster + ".wav");
        if (done) done();
    };
    // Without a tween manager the effect jumps straight to its end, so done is still called.
    if (!tweens) return arrive();
    const engine::Vec3 control = TransformExtension::CurveControl(start, worldPosition, true);
    engine::TweenProgress(*tweens,
                          [icon, start, control, worldPosition](float p) {
                              if (icon)
                                  icon->transform().SetPosition(engine::QuadraticBezier(start, control, worldPosition, p));
                          },
                          1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete(std::move(arrive));
}

}  // namespace kestova
