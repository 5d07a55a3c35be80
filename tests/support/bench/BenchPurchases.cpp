/*
 * Puts three purchase buttons on the bench root and then builds the piggy-bank and sale heads-up
 * buttons inside the screen's own canvas. The bench buttons call the purchase helpers directly
 * when clicked, while the heads-up ones are left to the components added to them. The second half
 * needs "FrontCanvas/Background" to exist in the screen already, so whatever creates that canvas
 * has to run first.
 */
#include "tests/support/bench/BenchPurchases.h"

#include <nlohmann/json.hpp>

#include "app/InterfaceRect.h"
#include "app/PurchaseWiring.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseScene.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "ui/KestovaHelper2.h"
#include "ui/PurchaseHooks.h"
#include "ui/PurchaseWidgets.h"
#include "ui/SafeRules.h"
#include "ui/UIRemainLabel.h"

namespace kestova::app {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}


}  // namespace

void AddPurchaseButtons(engine::World& world, BaseScene& screen, engine::GameObject& root) {
    const engine::Color blue{0.2f, 0.35f, 0.6f, 1};
    Tile(world, root, "Store", {-300, -762}, {270, 60}, blue, Text("btn_store")).onClick().AddListener([] {
        KestovaHelper::ShowStore("", {});
    });
    Tile(world, root, "Piggy bank", {0, -762}, {270, 60}, blue, Text("btn_safe")).onClick().AddListener([] {
        // The bench opens the bank even below its level; the room entry introduces it properly.
        GameDataHelper::Get().SetGroupValue(KestovaHelper2::kSafeGroup, "Enable", true);
        // Runs after the flag is set, so the refresh already sees the bank as enabled.
        KestovaHelper3::UpdateSafeUI();
        // The hook is an empty function until something installs it, and calling an empty one
        // would throw.
        if (auto& show = PurchaseHooks::Get().showSafeScene) show();
    });
    // Falls through in order: the sale scene, then a local sale, and the plain sale scene only
    // when both return false. The typed empty function stands for "no callback".
    Tile(world, root, "Sale", {300, -762}, {270, 60}, blue, Text("btn_sale")).onClick().AddListener([] {
        if (!KestovaHelper3::OpenSaleScene() && !KestovaHelper3::OpenLocalSale(std::function<void()>{}))
            KestovaHelper3::ShowSaleScene();
    });
    // The heads-up buttons, where the room screen keeps them; each shows itself when it has something.
    engine::Transform* background = screen.transform().Find("FrontCanvas/Background");
    // Without the background the bench buttons still work; only the heads-up ones are left out.
    if (!background) return;
    engine::GameObject& left = Rect(world, background->gameObject(), "LeftLayouts", {-440, 560}, {150, 150});
    engine::GameObject& bank = Rect(world, left, "SafeButtonUI", {0, 0}, {140, 140});
    bank.AddComponent<engine::ui::Image>().SetColor({1, 1, 1, 1});
    bank.AddComponent<engine::ui::Button>();
    Rect(world, bank, "icon", {0, 10}, {120, 120}).AddComponent<engine::ui::Image>();
    Caption(world, Rect(world, bank, "background", {0, -60}, {160, 44}), "", 34, "label", {0, 0}, {160, 44});
    Rect(world, bank, "fx_tanchuang", {0, 0}, {0, 0});
    // Added after the image, button and children, so they are all in place by the time the
    // component first looks for them.
    bank.AddComponent<SafeButtonUI>();
    engine::GameObject& right = Rect(world, background->gameObject(), "RightLayouts", {440, 560}, {150, 150});
    engine::GameObject& sale = Rect(world, right, "SaleButtonUI", {0, 0}, {140, 140});
    sale.AddComponent<engine::ui::Image>().SetColor({0.85f, 0.25f, 0.3f, 1});
    sale.AddComponent<engine::ui::Button>();
    Caption(world, sale, Text("btn_sale"), 36);
    Caption(world, sale, "", 32, "RemainLabel", {0, -60}, {200, 44})
        .gameObject()
        .AddComponent<UIRemainLabel>();
    sale.AddComponent<SaleButtonUI>();
}

}  // namespace kestova::app
