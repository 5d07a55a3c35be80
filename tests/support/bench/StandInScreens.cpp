/*
 * Builds the start screen and its popups in code and shows them through the default scene stack.
 * Screen makes the canvas object that goes on the stack and a Root child that holds the content;
 * OpenStandInScreens fills the backdrop, pushes it, lets each bench add its controls and opens a
 * popup on top. The benches share that Root. Content and services are started before the controls
 * that use them, and the world must outlive the screens, since listeners keep pointers to it.
 */
#include "tests/support/bench/StandInScreens.h"

#include "app/EconomyWiring.h"
#include "app/InterfaceRect.h"
#include "app/PurchaseScreens.h"
#include "board/model/ContentAssets.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/EscapeButtonControler.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/support/bench/BenchPurchases.h"
#include "tests/support/bench/ClubBench.h"
#include "tests/support/bench/EconomyBench.h"
#include "tests/support/bench/EventsBench.h"
#include "tests/support/bench/SocialBench.h"
#include "tests/support/bench/StandInDecor.h"
#include "ui/KestovaHelper2.h"
#include "ui/LayerHelper.h"
#include "ui/MessageBoxScene.h"
#include "ui/UICanvas.h"
#include "ui/UIEffectHelper.h"

namespace kestova::app {

namespace {

// Fills the parent and takes no raycasts, so a label laid over a button does not stand between the
// tap and the button.
void Label(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
           engine::Color color) {
    auto& t = Rect(world, parent, "Label", {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = engine::ui::TextAnchor::MiddleCenter;
    t.SetColor(color);
    t.raycastTarget = false;
}

engine::ui::Button& MakeButton(engine::World& world, engine::GameObject& parent, const std::string& name,
                               engine::Vec2 position, engine::Color color, const std::string& text) {
    engine::GameObject& go = Rect(world, parent, name, position, {520, 150});
    go.AddComponent<engine::ui::Image>().SetColor(color);
    auto& button = go.AddComponent<engine::ui::Button>();
    Label(world, go, text, 64, {1, 1, 1, 1});
    return button;
}

// A screen object: a canvas at the root with the screen on it, and a full-screen Root child that
// the transitions move.
engine::GameObject& Screen(engine::World& world, const std::string& name, engine::GameObject*& root) {
    // Two objects come out of this: the returned one goes on the stack, and `root` is set to the
    // child that callers put their content under.
    engine::GameObject& go = world.CreateObject(name);
    // Positions and sizes in these screens are in units of this 1080 by 1920 layout, with y
    // running from -960 to 960 around the centre.
    go.AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1080, 1920};
    auto& canvas = go.AddComponent<UICanvas>();
    go.AddComponent<BaseScene>().UICanvas = engine::Handle<SceneCanvas>(canvas);
    root = &Rect(world, go, "Root", {0, 0}, {0, 0}, true);
    return go;
}

// Kept in one place so that opening and closing use matching transitions.
const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;
const SceneEffect kStay = &SceneEffects::DelayEffect;

}  // namespace

void OpenStandInPopup(engine::World& world) {
    engine::GameObject* root = nullptr;
    engine::GameObject& popup = Screen(world, "Popup", root);
    engine::GameObject& panel = Rect(world, *root, "Panel", {0, 0}, {860, 760});
    panel.AddComponent<engine::ui::Image>().SetColor({0.96f, 0.92f, 0.84f, 1});
    Label(world, Rect(world, panel, "Title", {0, 220}, {800, 160}), "A popup", 88, {0.35f, 0.2f, 0.1f, 1});
    Label(world, Rect(world, panel, "Hint", {0, 40}, {800, 120}), "Close it, or press Escape", 48,
          {0.35f, 0.2f, 0.1f, 1});
    auto& close = MakeButton(world, panel, "Close", {0, -220}, {0.8f, 0.3f, 0.25f, 1}, "Close");
    // Close is given the effects as out, in, stay, whereas Popup below is given them as in, out,
    // stay.
    close.onClick().AddListener([] { MySceneManager::GetDefault().Close(kScaleOut, kScaleIn, kStay); });
    // Sits on the close button's own object, so that the back key does what a tap on that button
    // does.
    close.gameObject().AddComponent<EscapeButtonControler>();
    // Pushed last, when the panel and its button are complete, so that the transition moves
    // finished content.
    MySceneManager::GetDefault().Popup<BaseScene>(popup, kScaleIn, kScaleOut, kStay);
}

namespace {

// `form` picks which OnStart fills the box: 2 has one button, 3 one button whose callback gets a
// bool, 4 a yes and a no, and 1 takes lists of buttons and content prefabs. Another value would
// open a box that is never started.
void OpenBox(int form) {
    auto& stack = MySceneManager::GetDefault();
    auto* box = stack.Popup<MessageBoxScene>(MessageBoxScene::kPrefab, kScaleIn);
    // Without a box there is nothing to fill.
    if (box == nullptr) return;
    // Captures nothing, so a box's callback can run it after this function has returned. The
    // answer is ignored: each button just closes the box.
    auto close = [] { MySceneManager::GetDefault().Close(kScaleOut, kScaleIn, kStay); };
    // The callback is wrapped in a std::function of a definite type, so that the choice of OnStart
    // overload does not hang on a lambda's conversions.
    if (form == 2) box->OnStart("Notice", "Your lives are full again.", "OK", std::function<void()>(close));
    if (form == 3)
        box->OnStart("Offer", "Five extra moves?", "Buy",
                     std::function<void(bool)>([close](bool) { close(); }));
    if (form == 4)
        box->OnStart("Leave level?", "Your moves will be lost.", "Yes", "No", [close](bool) { close(); });
    if (form == 1) {
        // Both lists are passed by address and end with this block, so OnStart must be done with
        // the pointers when it returns.
        std::vector<ButtonConfig> buttons(1);
        buttons[0] = {MessageBoxScene::kButtons,
                      MessageBoxScene::kOk,
                      "Collect",
                      [close](engine::Component*) { close(); },
                      {},
                      true,
                      false};
        std::vector<PrefabConfig> items(1);
        items[0] = {MessageBoxScene::kContent, "ui_loading", {}, {}};
        box->OnStart("Rewards", "", &buttons, &items, true);
    }
}

// A row of small buttons on the backdrop that try each piece of the interface toolkit.
void AddBench(engine::World& world, engine::GameObject& root) {
    engine::GameObject& bench = Rect(world, root, "Bench", {0, -150}, {1000, 700});
    struct Entry {
        const char* label;
        std::function<void(engine::ui::Button&)> run;
    };
    // Each action is handed the button that was tapped, because several of them hang a bubble, a
    // badge or a spinner on it.
    const std::vector<Entry> entries{
        {"Notice", [](engine::ui::Button&) { OpenBox(2); }},
        {"Offer", [](engine::ui::Button&) { OpenBox(3); }},
        {"Question", [](engine::ui::Button&) { OpenBox(4); }},
        {"Rewards box", [](engine::ui::Button&) { OpenBox(1); }},
        {"Inbox", [](engine::ui::Button&) { InboxScene::Open(); }},
        {"Bubble",
         [](engine::ui::Button& b) {
             LayerHelper::CreateMessage(b.transform(), "message_label_ui.prefab", "Unlocks at level 5", {},
                                        {});
         }},
        {"Menu",
         [](engine::ui::Button& b) {
             std::vector<ButtonConfig> items(2);
             items[0].prefab = MessageBoxScene::kOk;
             items[0].label = "Visit";
             items[1].prefab = MessageBoxScene::kCancel;
             items[1].label = "Remove";
             LayerHelper::CreateButton(b.transform(), "message_boosters_ui", items);
         }},
        {"Fly reward",
         [](engine::ui::Button& b) {
             KestovaHelper2::FlyBooster({"booster_bomb_fly", 2, 0}, b.transform().position(), 1.2f);
         }},
        {"Badge",
         [](engine::ui::Button& b) {
             // The mark is a child of the button and is found by name, so taps put it on and take
             // it off in turn.
             if (b.transform().Find(KestovaHelper2::ExclamationMark_String)) {
                 KestovaHelper2::DestoryExclamationMark(b.transform());
             } else {
                 KestovaHelper2::CreateExclamationMark(b.transform(), {130, 40});
             }
         }},
        {"Spinner",
         [](engine::ui::Button& b) {
             KestovaHelper2::AppendButtonLoading(&b, true);
             // The button can be gone before the two seconds are over, so the callback holds a
             // handle and not a pointer.
             engine::Handle<engine::ui::Button> h(b);
             // The delay runs on an object of its own, so it does not end with the button; the
             // callback destroys that object after use.
             engine::GameObject& timer = b.world().CreateObject("spinner timer");
             engine::Handle<engine::GameObject> t(timer);
             timer.AddComponent<DelayBehaviour>().DelayDo(engine::WaitForSeconds{2.0f}, [h, t] {
                 KestovaHelper2::DeleteButtonLoading(h.get());
                 if (engine::GameObject* g = t.get()) g->world().Destroy(*g);
             });
         }},
        {"Toast",
         [](engine::ui::Button&) {
             // Placed under the effect helper's root and not under this screen, so the toast does
             // not depend on the screen staying open.
             engine::GameObject* toast =
                 PrefabSource::Create("toast_message_ui.prefab", &UIEffectHelper::Get().root());
             if (toast == nullptr) return;
             if (auto* t = toast->GetComponentInChildren<engine::ui::Text>()) t->SetText("Saved");
             // Destroyed after two seconds; nothing else here removes it.
             toast->world().Destroy(*toast, 2.0f);
         }},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const float x = (i % 2 == 0) ? -260.f : 260.f;
        // i / 2 is a whole-number division made before the cast, so two neighbours share a row: i
        // = 4 and i = 5 both give 280 - 250 = 30. The last entry, i = 10, is alone on the left at
        // -345. Rows are 125 apart and buttons 105 high, which leaves gaps of 20.
        const float y = 280.f - 125.f * static_cast<float>(i / 2);
        engine::GameObject& go = Rect(world, bench, entries[i].label, {x, y}, {480, 105});
        go.AddComponent<engine::ui::Image>().SetColor({0.95f, 0.6f, 0.2f, 1});
        auto& button = go.AddComponent<engine::ui::Button>();
        Label(world, go, entries[i].label, 44, {1, 1, 1, 1});
        engine::Handle<engine::ui::Button> h(button);
        // Copied because `entries` is gone when this function returns, while the listener stays
        // with the button.
        auto run = entries[i].run;
        button.onClick().AddListener([h, run] {
            if (auto* b = h.get()) run(*b);
        });
    }
    // The inbox badge counts what waits there.
    if (engine::Transform* inbox = bench.transform().Find("Inbox")) {
        if (engine::GameObject* badge = PrefabSource::Create("inbox_number_ui", inbox))
            badge->transform().SetLocalPosition({210, 30, 0});
    }
}

}  // namespace

// Runs again whenever the hook from AddSocialBench asks for the start screen, so what it starts
// has to bear a second call.
void OpenStandInScreens(engine::World& world) {
    engine::GameObject* root = nullptr;
    engine::GameObject& backdrop = Screen(world, "Backdrop", root);
    root->AddComponent<engine::ui::Image>().SetColor({0.3f, 0.55f, 0.85f, 1});
    Label(world, Rect(world, *root, "Title", {0, 600}, {1000, 200}), "Kestova", 120, {1, 1, 1, 1});
    auto& open = MakeButton(world, *root, "Open", {0, -650}, {0.25f, 0.7f, 0.3f, 1}, "Open popup");
    AddBench(world, *root);
    engine::World* w = &world;
    open.onClick().AddListener([w] { OpenStandInPopup(*w); });
    AddStandInDecor(world, *root, open.gameObject());
    // The content so far is built before the push, but the economy and purchase parts need the
    // screen that this returns, so they come after it.
    auto* screen =
        MySceneManager::GetDefault().Navigation<BaseScene>(backdrop, &SceneEffects::ColorFadeInEffect);
    // Loaded before the economy's counters and buttons are added.
    LoadEconomyContent(ContentAssets::DefaultContentDir());
    // Without a screen the economy and purchase parts are left out; the other benches need only
    // the root and are added in either case.
    if (screen) {
        AddEconomyBench(world, *screen, *root);
        StartPurchaseScreens(world);
        AddPurchaseButtons(world, *screen, *root);
    }
    AddSocialBench(world, *root);
    // Until the start-up sequence lands, the stand-in starts the advert service.
    StartEvents(ContentAssets::DefaultContentDir());
    AddEventsBench(world, *root);
    AddClubBench(world, *root);
    // What the start-up flow does once the title is up: the first fetch of the notices.
    ServerMessageHelper::Get().Initialize();
    // Opened last, so that the popup lies over the finished backdrop.
    OpenStandInPopup(world);
}

}  // namespace kestova::app
