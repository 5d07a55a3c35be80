/*
 * Puts screens around the purchase service. The store's ask callback opens a pay sheet built in
 * code; a tapped tile closes the sheet and hands the request number and the chosen outcome back to
 * the store. The helper's events separately drive the loading popup and the failure box. Callbacks
 * keep handles to screens instead of raw pointers, because a screen may be gone when its callback
 * runs.
 */
#include "app/PurchaseScreens.h"

#include "meta/LoadingScene.h"

#include "app/InterfaceRect.h"
#include "app/PurchaseWiring.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SpendingFlows.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseScene.h"
#include "framework/EscapeButtonControler.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneCanvas.h"
#include "framework/SceneEffects.h"
#include "social/settings/ReportScene.h"
#include "ui/MessageBoxScene.h"
#include "ui/PurchaseHooks.h"
#include "ui/PurchaseWidgets.h"
#include "ui/SafeRules.h"
#include "ui/UIRemainLabel.h"

namespace kestova::app {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}

// What a phone's store would show: the product and its price, and the four answers the game must survive.
void OpenSimulatedPaySheet(engine::World& world, const engine::Product& product, int request) {
    engine::GameObject& sheet = world.CreateObject("SimulatedPaySheet");
    // The whole landscape reference shows on every window shape, so the answers never sit off screen.
    auto& scaler = sheet.AddComponent<engine::ui::CanvasScaler>();
    scaler.settings.referenceResolution = {1920, 1080};
    scaler.settings.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    // Drawn as the screens' own canvases are, over the store that asked for it.
    sheet.AddComponent<engine::ui::Canvas>();
    sheet.AddComponent<engine::ui::GraphicRaycaster>();
    auto& canvas = sheet.AddComponent<SceneCanvas>();
    auto& scene = sheet.AddComponent<BaseScene>();
    // The sheet is assembled here and not from a prefab, so the scene's link to its canvas is set
    // by hand.
    scene.UICanvas = engine::Handle<SceneCanvas>(canvas);
    engine::GameObject& root = Rect(world, sheet, "Root", {0, 0}, {0, 0}, true);
    engine::GameObject& panel = Rect(world, root, "Panel", {0, 0}, {1000, 760});
    panel.AddComponent<engine::ui::Image>().SetColor({0.12f, 0.12f, 0.16f, 0.97f});
    Caption(world, Rect(world, panel, "Title", {0, 300}, {940, 90}), "Simulated store", 50);
    // Missing metadata costs only the price text; the sheet still opens, so the request can still
    // be answered.
    const std::string price = product.metadata ? product.metadata->localizedPriceString : "?";
    Caption(world, Rect(world, panel, "Product", {0, 200}, {940, 80}), product.definition.id + "  " + price,
            40);
    struct Answer {
        const char* label;
        engine::PayOutcome outcome;
        engine::Color color;
    };
    const Answer answers[] = {
        {"Pay", engine::PayOutcome::Pay, {0.25f, 0.65f, 0.3f, 1}},
        {"Cancel", engine::PayOutcome::Cancel, {0.5f, 0.5f, 0.55f, 1}},
        {"Fail", engine::PayOutcome::Fail, {0.8f, 0.3f, 0.25f, 1}},
        {"Leave unfinished", engine::PayOutcome::LeaveUnfinished, {0.85f, 0.6f, 0.2f, 1}}};
    engine::Handle<BaseScene> self(scene);
    // Lays the tiles out two by two: i = 0 and 1 sit at y 40, i = 2 and 3 at y -130, with x
    // alternating between -245 and 245. Tiles of 460 by 140 on steps of 490 and 170 leave a gap of
    // 30 both ways. The integer division in i / 2 picks the row.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -245.f : 245.f;
        const float y = 40.f - 170.f * float(i / 2);
        const engine::PayOutcome outcome = answers[i].outcome;
        auto& tile =
            Tile(world, panel, answers[i].label, {x, y}, {460, 140}, answers[i].color, answers[i].label);
        // Captures by value, since the loop's locals are gone by the time of a tap; request ties
        // the answer to the purchase that opened this sheet.
        tile.onClick().AddListener([self, request, outcome] {
            if (!self) return;
            // The close is requested before the store is answered, so screens that the answer
            // brings up come after it.
            MySceneManager::GetFront().Close(self.get());
            if (auto* store = TamberPurchasingHelper::Get().store()) store->Answer(request, outcome);
        });
        // The back key cancels, as a phone's pay sheet does.
        if (outcome == engine::PayOutcome::Cancel) tile.gameObject().AddComponent<EscapeButtonControler>();
    }
    // Shown through the front manager, the same one the tiles close it on; change one and the
    // other must follow.
    MySceneManager::GetFront().Popup<BaseScene>(sheet, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.5f);
}

// Turns the reason into a text key, then into localised wording. The box lives on the default
// manager, unlike the pay sheet and the loading popup, and must be closed there.
void OpenFailureBox(engine::PurchaseFailureReason reason) {
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                    &SceneEffects::ScaleFadeInEffect);
    if (!box) return;
    engine::Handle<MessageBoxScene> self(box);
    box->OnStart(Text("title_purchase_faild"), Text(KestovaHelper::PurchaseFailureMessage(reason)),
                 Text("btn_report"), std::function<void(bool)>([self](bool report) {
                     if (self)
                         MySceneManager::GetDefault().Close(self.get(), &SceneEffects::ScaleFadeOutEffect,
                                                            &SceneEffects::ScaleFadeInEffect);
                     // Stands outside the handle check, so a wish to report is honoured even if
                     // the box has already gone.
                     if (report) ReportScene::Open({}, Text("title_purchase_faild"));
                 }));
}

}  // namespace

// The helper's store must exist before this call, and the world must outlive the store's ask
// callback, which keeps a plain pointer to it.
void StartPurchaseScreens(engine::World& world) {
    auto& helper = TamberPurchasingHelper::Get();
    engine::World* w = &world;
    helper.store()->ask = [w](const engine::Product& product, int request) {
        OpenSimulatedPaySheet(*w, product, request);
    };
    // The loading popup is a front-stack screen of the start-up; it opens here once it exists.
    auto loading = std::make_shared<engine::Handle<BaseScene>>();
    // Both purchase handlers share one handle through the shared pointer, which lives on after
    // this function returns: this one fills it, the next closes the popup and empties it. If the
    // popup can't be made, the handle stays empty and there is nothing to close.
    helper.onPurchasing.Subscribe(helper, [loading] {
        if (auto* popup = MySceneManager::GetFront().Popup<LoadingScene>(LoadingScene::kPrefab)) {
            popup->OnStart("loading");
            *loading = engine::Handle<BaseScene>(*popup);
        }
    });
    helper.onPurchased.Subscribe(helper, [loading] {
        // The handle is also false when the popup has already been destroyed, so a late event
        // closes nothing.
        if (*loading) MySceneManager::GetFront().Close(loading->get());
        *loading = {};
    });
    helper.FailureReasonChanged.Subscribe(
        helper, [](engine::PurchaseFailureReason reason) { OpenFailureBox(reason); });
    // Comes last because it ends by initialising the helper, and the callbacks above should be in
    // place by then.
    StartPurchases();
}

}  // namespace kestova::app
