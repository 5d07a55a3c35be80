/*
 * Stands in for a phone's store and for the screens around a purchase. A purchase request reaches
 * the store's `ask` hook, which opens a pay sheet; the tapped answer goes back to the store under
 * the same request number. Meanwhile the purchasing helper's events open and close the loading
 * popup and show the failure box. The pay sheet and the loading popup live on the front stack, the
 * failure box on the default one. The start screen's buttons lead into the store, piggy bank and
 * sale through the economy helpers.
 */
#include "app/StandInPurchases.h"

#include "meta/LoadingScene.h"

#include "app/StandInRect.h"
#include "economy/PurchaseWiring.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SpendingFlows.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseScene.h"
#include "framework/EscapeButtonControler.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/backend/ServerHelper.h"
#include "ui/MessageBoxScene.h"
#include "ui/PurchaseSource.h"
#include "ui/PurchaseWidgets.h"
#include "ui/SafeRules.h"
#include "ui/UICanvas.h"
#include "ui/UIRemainLabel.h"

namespace kestova::app {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key);
}

// A label object of its own: stretched over `parent` as "Text", or placed under its own name.
engine::ui::Text& Caption(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
                          const std::string& name = "Text", engine::Vec2 position = {},
                          engine::Vec2 area = {}) {
    const bool stretch = name == "Text";
    auto& t = Rect(world, parent, name, position, area, stretch).AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = engine::ui::TextAnchor::MiddleCenter;
    t.SetColor({1, 1, 1, 1});
    // The label lies over its button, so it must not take the pointer in the button's place.
    t.raycastTarget = false;
    return t;
}

engine::ui::Button& Tile(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color,
                         const std::string& text) {
    engine::GameObject& go = Rect(world, parent, name, position, size);
    go.AddComponent<engine::ui::Image>().SetColor(color);
    auto& button = go.AddComponent<engine::ui::Button>();
    Caption(world, go, text, 40);
    return button;
}

// What a phone's store would show: the product and its price, and the four answers the game must survive.
void OpenPaySheet(engine::World& world, const engine::Product& product, int request) {
    engine::GameObject& sheet = world.CreateObject("PaySheet");
    // The whole landscape reference shows on every window shape, so the answers never sit off screen.
    auto& scaler = sheet.AddComponent<engine::ui::CanvasScaler>();
    scaler.settings.referenceResolution = {1920, 1080};
    scaler.settings.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    auto& canvas = sheet.AddComponent<UICanvas>();
    auto& scene = sheet.AddComponent<BaseScene>();
    scene.UICanvas = engine::Handle<SceneCanvas>(canvas);
    engine::GameObject& root = Rect(world, sheet, "Root", {0, 0}, {0, 0}, true);
    engine::GameObject& panel = Rect(world, root, "Panel", {0, -150}, {1000, 740});
    panel.AddComponent<engine::ui::Image>().SetColor({0.12f, 0.12f, 0.16f, 0.97f});
    Caption(world, Rect(world, panel, "Title", {0, 300}, {940, 90}), "Simulated store", 50);
    // A product without metadata still gets a sheet, with a question mark for its price.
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
    // The handlers outlive this function, so they hold a handle, which can be tested, and not a
    // reference to the scene.
    engine::Handle<BaseScene> self(scene);
    for (int i = 0; i < 4; ++i) {
        // Lays the answers out two by two: 0 and 1 at y 40, 2 and 3 at y -130. With tiles of 460
        // by 140 this leaves a gap of 30 both ways.
        const float x = (i % 2 == 0) ? -245.f : 245.f;
        const float y = 40.f - 170.f * float(i / 2);
        const engine::PayOutcome outcome = answers[i].outcome;
        auto& tile =
            Tile(world, panel, answers[i].label, {x, y}, {460, 140}, answers[i].color, answers[i].label);
        tile.onClick().AddListener([self, request, outcome] {
            // A tap that arrives after the sheet is gone sends no answer.
            if (!self) return;
            // The sheet is closed before the store hears the answer, because the answer can set
            // off the purchase events that open and close other popups.
            MySceneManager::GetFront().Close(self.get());
            if (auto* store = TamberPurchasingHelper::Get().store()) store->Answer(request, outcome);
        });
        // The back key cancels, as a phone's pay sheet does.
        if (outcome == engine::PayOutcome::Cancel) tile.gameObject().AddComponent<EscapeButtonControler>();
    }
    MySceneManager::GetFront().Popup<BaseScene>(sheet, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.5f);
}

// The reason is turned into a text key first and then into the player's language. If the popup
// cannot be opened, the failure is not shown.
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
                     if (report) engine::LogInfo("The support report opens here once it is built");
                 }));
}

}  // namespace

// The purchasing helper must already have its store, since the `ask` hook is set on it at once.
// The hook keeps a pointer to `world`, which therefore has to outlive it. The hook and the three
// subscriptions come before StartPurchases, so that a request or event raised during the start
// already finds them.
void StartStandInPurchases(engine::World& world) {
    auto& helper = TamberPurchasingHelper::Get();
    engine::World* w = &world;
    helper.store()->ask = [w](const engine::Product& product, int request) {
        OpenPaySheet(*w, product, request);
    };
    // The loading popup is a front-stack screen of the start-up; it opens here once it exists.
    auto loading = std::make_shared<engine::Handle<BaseScene>>();
    // Both handlers share one handle through the shared pointer, as they run long after this
    // function has returned: this one records the popup it opened, and the next one closes it.
    helper.onPurchasing.Subscribe(helper, [loading] {
        if (auto* popup = MySceneManager::GetFront().Popup<LoadingScene>(LoadingScene::kPrefab)) {
            popup->OnStart("loading");
            *loading = engine::Handle<BaseScene>(*popup);
        }
    });
    helper.onPurchased.Subscribe(helper, [loading] {
        // The handle is empty when the popup never opened or is already gone, and then there is
        // nothing to close.
        if (*loading) MySceneManager::GetFront().Close(loading->get());
        *loading = {};
    });
    helper.FailureReasonChanged.Subscribe(
        helper, [](engine::PurchaseFailureReason reason) { OpenFailureBox(reason); });
    StartPurchases();
    // Initialised only when no server helper exists yet; StartServices makes the same check, so
    // the two can run in either order.
    if (!ServerHelper::Exists()) ServerHelper::Get().Initialize();
}

// The three tiles go on `root` and are added on any screen. The heads-up buttons go under `screen`
// and depend on its layout.
void AddPurchaseButtons(engine::World& world, BaseScene& screen, engine::GameObject& root) {
    const engine::Color blue{0.2f, 0.35f, 0.6f, 1};
    Tile(world, root, "Store", {-300, -762}, {270, 60}, blue, Text("btn_store")).onClick().AddListener([] {
        KestovaHelper::ShowStore("", {});
    });
    Tile(world, root, "Piggy bank", {0, -762}, {270, 60}, blue, Text("btn_safe")).onClick().AddListener([] {
        // The bench opens the bank even below its level; the room entry introduces it properly.
        GameDataHelper::Get().SetGroupValue(KestovaHelper2::kSafeGroup, "Enable", true);
        // Comes after the switch above, so the refreshed button already sees the bank as enabled.
        KestovaHelper3::UpdateSafeUI();
        // The hook may be unset, and then the tap only enables the bank and refreshes its button.
        if (auto& show = PurchaseSource::Get().showSafeScene) show();
    });
    Tile(world, root, "Sale", {300, -762}, {270, 60}, blue, Text("btn_sale")).onClick().AddListener([] {
        // Tries one sale after another: the local sale is asked only if the first call opened
        // nothing, and the last call runs only if both returned false.
        if (!KestovaHelper3::OpenSaleScene() && !KestovaHelper3::OpenLocalSale(std::function<void()>{}))
            KestovaHelper3::ShowSaleScene();
    });
    // The heads-up buttons, where the room screen keeps them; each shows itself when it has something.
    engine::Transform* background = screen.transform().Find("FrontCanvas/Background");
    // A screen without this path keeps the three tiles and gets no heads-up buttons.
    if (!background) return;
    engine::GameObject& left = Rect(world, background->gameObject(), "LeftLayouts", {-440, 560}, {150, 150});
    engine::GameObject& bank = Rect(world, left, "SafeButtonUI", {0, 0}, {140, 140});
    bank.AddComponent<engine::ui::Image>().SetColor({1, 1, 1, 1});
    bank.AddComponent<engine::ui::Button>();
    Rect(world, bank, "icon", {0, 10}, {120, 120}).AddComponent<engine::ui::Image>();
    // Named "label", so this caption is centred with its own area. Its text starts empty.
    Caption(world, Rect(world, bank, "background", {0, -60}, {160, 44}), "", 34, "label", {0, 0}, {160, 44});
    Rect(world, bank, "fx_tanchuang", {0, 0}, {0, 0});
    // Added last, when the image, the button and the named children are already in place. Keep
    // that order, as the component may look for them as soon as it is attached.
    bank.AddComponent<SafeButtonUI>();
    engine::GameObject& right = Rect(world, background->gameObject(), "RightLayouts", {440, 560}, {150, 150});
    engine::GameObject& sale = Rect(world, right, "SaleButtonUI", {0, 0}, {140, 140});
    sale.AddComponent<engine::ui::Image>().SetColor({0.85f, 0.25f, 0.3f, 1});
    sale.AddComponent<engine::ui::Button>();
    Caption(world, sale, Text("btn_sale"), 36);
    // Starts empty, because the remaining-time component on the same object is there to fill it.
    Caption(world, sale, "", 32, "RemainLabel", {0, -60}, {200, 44})
        .gameObject()
        .AddComponent<UIRemainLabel>();
    sale.AddComponent<SaleButtonUI>();
}

}  // namespace kestova::app
