#include "tests/support/bench/EconomyBench.h"

#include "app/InterfaceRect.h"

#include <memory>
#include <string>
#include <vector>

#include "app/EconomyWiring.h"
#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "economy/BoosterHelper.h"
#include "economy/OpenScreens.h"
#include "economy/RewardScene.h"
#include "economy/SpendingFlows.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "ui/BoosterCounters.h"
#include "ui/UIRemainLabel.h"

namespace kestova::app {

namespace {

// Makes a white centred text that ignores raycasts, so a label lying over a button doesn't take
// its clicks.
engine::ui::Text& Label(engine::World& world, engine::Transform& parent, const std::string& name,
                        const std::string& text, int size) {
    auto& t = Rect(world, parent.gameObject(), name, {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = engine::ui::TextAnchor::MiddleCenter;
    t.SetColor({1, 1, 1, 1});
    t.raycastTarget = false;
    return t;
}

// One counter: "icon", "bg_number/count" (and the lives' "remianLabel").
engine::GameObject& Counter(engine::World& world, engine::Transform& parent, const std::string& name, float x,
                            engine::Color color) {
    // Counters are 300 wide and are placed 340 apart, which leaves 40 between neighbours.
    engine::GameObject& go = Rect(world, parent.gameObject(), name, {x, 0}, {300, 110});
    go.AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0.35f});
    Rect(world, go, "icon", {-110, 0}, {90, 90}).AddComponent<engine::ui::Image>().SetColor(color);
    engine::GameObject& number = Rect(world, go, "bg_number", {40, 0}, {200, 100});
    // The count starts empty; the text is filled in later by the components on the counter.
    Label(world, number.transform(), "count", "", 56).gameObject().AddComponent<UIRemainLabel>();
    return go;
}

// The caption is also the object's name, so each button can be found by its text and two with the
// same caption would be hard to tell apart.
engine::ui::Button& BenchButton(engine::World& world, engine::Transform& parent, const std::string& text,
                                engine::Vec2 position) {
    engine::GameObject& go = Rect(world, parent.gameObject(), text, position, {460, 120});
    go.AddComponent<engine::ui::Image>().SetColor({0.2f, 0.35f, 0.6f, 1});
    auto& button = go.AddComponent<engine::ui::Button>();
    Label(world, go.transform(), "Label", text, 44);
    return button;
}

// Wraps a plain list of items as a package with its two leading strings empty, so the buttons
// below only spell out the items.
BoosterPackageConfig Package(std::vector<BoosterConfig> items) {
    return {"", "", std::move(items)};
}

}  // namespace

void AddEconomyBench(engine::World& world, BaseScene& screen, engine::GameObject& root) {
    // Joined before the counters are built, so code that asks for the room screen finds this one.
    OpenScreens::Get().Join(ScreenKind::RoomScreen, screen);
    // The fly targets of the counters, where a room screen keeps them.
    engine::GameObject& front = Rect(world, screen.gameObject(), "FrontCanvas", {0, 0}, {0, 0}, true);
    engine::GameObject& background = Rect(world, front, "Background", {0, 0}, {0, 0}, true);
    engine::GameObject& top = Rect(world, background, "LeftTop_Static", {0, 820}, {1000, 120});
    engine::GameObject& life = Counter(world, top.transform(), "Life", -340, {0.9f, 0.25f, 0.3f, 1});
    // Only the life counter has this extra text. The name's spelling is part of the object path,
    // so correcting it here alone would break a lookup by that name.
    engine::GameObject& remain = Rect(world, life, "remianLabel", {40, -80}, {220, 50});
    auto& remainText = remain.AddComponent<engine::ui::Text>();
    remainText.fontSize = 34;
    remainText.alignment = engine::ui::TextAnchor::MiddleCenter;
    remainText.raycastTarget = false;
    remain.AddComponent<UIRemainLabel>();
    life.AddComponent<DynamicLifeUI>();
    engine::GameObject& coins = Counter(world, top.transform(), "Coins", 0, {0.95f, 0.75f, 0.2f, 1});
    auto& coinsUi = coins.AddComponent<DynamicBoosterUI>();
    // The booster name can only be set once the component exists, so the explicit UpdateUI call
    // after it brings the counter in line with that name. The money counter follows the same
    // steps.
    coinsUi.booster = "booster_coins";
    coinsUi.UpdateUI(false);
    engine::GameObject& money = Counter(world, top.transform(), "Money", 340, {0.3f, 0.8f, 0.4f, 1});
    auto& moneyUi = money.AddComponent<DynamicBoosterUI>();
    moneyUi.booster = "booster_money";
    moneyUi.UpdateUI(false);

    engine::Transform& bench = root.transform();
    const SceneEffect scaleIn = &SceneEffects::ScaleFadeInEffect;
    // The bench buttons form two columns, 460 wide and 500 apart, and rows 120 high and 150 apart,
    // so the gaps are 40 across and 30 down.
    BenchButton(world, bench, "+500 coins", {-250, 380}).onClick().AddListener([] {
        BoosterHelper::ShowBoostersEffect(Package({{"booster_coins", 500, 0}}), {}, true);
    });
    // Two items in one package, 100 money and 1 life, so one click exercises both kinds of
    // counter.
    BenchButton(world, bench, "+100 money, +1 life", {250, 380}).onClick().AddListener([] {
        BoosterHelper::ShowBoosters(Package({{"booster_money", 100, 0}, {"booster_life", 1, 0}}), {}, 0.78f);
    });
    BenchButton(world, bench, "Spend 80 money", {-250, 230}).onClick().AddListener([] {
        KestovaHelper::UseBooster("booster_money", {}, 80);
    });
    // Here the helper is handed the spending step as a callback, which takes one pair of gloves
    // from the inventory; the money button above passes only an amount.
    BenchButton(world, bench, "Use gloves", {250, 230}).onClick().AddListener([] {
        KestovaHelper::TryUseInnerBooster(
            "booster_gloves", nullptr, [] { BoosterHelper::Inventory()->UseBooser("booster_gloves", 1); }, 1);
    });
    BenchButton(world, bench, "Coins tip", {-250, 80}).onClick().AddListener([scaleIn] {
        MySceneManager::GetDefault().Popup<CoinsTipScene>("Scenes/CoinsTipScene.prefab",
                                                          &SceneEffects::CustomizeOpenEffect);
    });
    // The popup may come back null, so OnStart is called only on a real scene. Its package mixes
    // 300 coins and 2 shovels with a life entry that has a count of 0 and 30 in the last field, so
    // both fields of an item get used.
    BenchButton(world, bench, "Reward", {250, 80}).onClick().AddListener([] {
        auto* reward = MySceneManager::GetDefault().Popup<RewardScene>(
            "Scenes/RewardScene.prefab", &SceneEffects::ColorFadeInEffect, &SceneEffects::ScaleFadeOutEffect);
        if (reward)
            reward->OnStart(
                "Well done!", "Collect",
                Package({{"booster_coins", 300, 0}, {"booster_shovel", 2, 0}, {"booster_life", 0, 30}}), {});
    });
}

}  // namespace kestova::app
