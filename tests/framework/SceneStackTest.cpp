/*
 * Drives the scene managers' stacks through opening, covering, closing and clearing screens, and
 * compares layers, timings and the order of logged events. Start events and changes to the stack
 * happen inside the call, while effects end, and closed screens are destroyed, on later frames;
 * many tests therefore check right after the call and again after running time. The managers share
 * one EscapeInputHelper, which ignores the back key while an effect holds a busy key. The last
 * tests cover stopped game time and screens built from templates.
 */
#include "framework/EscapeInputHelper.h"
#include "framework/GrayLayerHook.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "tests/framework/SceneTestSupport.h"

namespace kestova {
namespace {

using Log = std::vector<std::string>;
const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;
const SceneEffect kWait = &SceneEffects::DelayEffect;

class SceneStackTest : public SceneFixture {};

TEST_F(SceneStackTest, PlainWaitRaisesStartAtOnceAndEndAfterLeadInPlusAFrame) {
    auto& go = MakeScreen("A");
    auto& scene = SceneOf(go);
    // An empty effect falls back to a plain wait of 0.3 s lead-in plus 0.01 s. Until it ends, the
    // screen's raycaster is off and a busy key is held; both are released by the time the end
    // event has been seen.
    scene.PlayEffect({}, 0.3f, "Opening", "Opened");
    EXPECT_EQ(log_, (Log{"A:Opening"}));
    EXPECT_EQ(scene.SceneState, "Opening");
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    EXPECT_FALSE(scene.GetGraphicRaycaster());
    ExpectTook(RunUntilLogged("A:Opened"), 0.31, "plain wait");
    EXPECT_EQ(scene.SceneState, "Opened");
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
    EXPECT_TRUE(scene.GetGraphicRaycaster());
}

TEST_F(SceneStackTest, SecondEffectEndsTheFirstBeforeItStarts) {
    auto& scene = SceneOf(MakeScreen("A"));
    int firstDone = 0;
    scene.PlayEffect(kScaleIn, 0, "Opening", "Opened", [&] { ++firstDone; });
    RunSeconds(0.1);
    // Starting an effect while another runs finishes the first one inside this call, so its end
    // event and callback come before "Closing" and the screen cannot report "Opened" once it has
    // begun to close.
    scene.PlayEffect(kScaleOut, 0, "Closing", "Closed");
    EXPECT_EQ(log_, (Log{"A:Opening", "A:Opened", "A:Closing"}));
    EXPECT_EQ(firstDone, 1);
    // The first effect's hold was released; only the second one's remains.
    EXPECT_EQ(EscapeInputHelper::Get().busyKeys(), (std::vector<std::string>{scene.EffectBusyKey()}));
    EXPECT_EQ(scene.heldRaycasters().size(), 1u);
    RunUntilLogged("A:Closed");
    EXPECT_TRUE(scene.heldRaycasters().empty());
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

TEST_F(SceneStackTest, LayersOfPopupsWithAndWithoutHideEffects) {
    auto& stack = MySceneManager::GetDefault();
    auto* room = stack.Navigation<TestScene>(MakeScreen("Room"));
    EXPECT_EQ(room->GetLayer(), 2800);
    EXPECT_FALSE(room->IsPopScene);
    RunSeconds(0.1);
    // With hide effects a new popup is placed relative to the screen on top: 50 above a base
    // screen (2800 to 2850), 10 above another popup (2850 to 2860).
    auto* p1 = stack.Popup<TestScene>(MakeScreen("P1"), kWait, kWait, kWait);
    EXPECT_EQ(p1->GetLayer(), 2850);
    EXPECT_TRUE(p1->IsPopScene);
    ExpectTook(RunUntilLogged("P1:Opened"), 0.01, "no lead-in over one screen");
    // Two screens are already stacked, so this one waits 0.2 s before DelayEffect's 0.01 s.
    auto* p2 = stack.Popup<TestScene>(MakeScreen("P2"), kWait, kWait, kWait);
    EXPECT_EQ(p2->GetLayer(), 2860);
    ExpectTook(RunUntilLogged("P2:Opened"), 0.21, "lead-in over two stacked screens");

    // Without hide effects the stack is renumbered instead.
    auto& front = MySceneManager::GetFront();
    // This band starts at 5300, and renumbering spaces its screens 100 apart.
    auto* a = front.Navigation<TestScene>(MakeScreen("A"));
    auto* b = front.Popup<TestScene>(MakeScreen("B"));
    auto* c = front.Popup<TestScene>(MakeScreen("C"));
    EXPECT_EQ(a->GetLayer(), 5300);
    EXPECT_EQ(b->GetLayer(), 5400);
    EXPECT_EQ(c->GetLayer(), 5500);

    // A first popup on an empty stack gets the band's base and no lead-in.
    auto& back = MySceneManager::GetBack();
    auto* first = back.Popup<TestScene>(MakeScreen("First"), kWait, kWait, kWait);
    EXPECT_EQ(first->GetLayer(), 300);
    ExpectTook(RunUntilLogged("First:Opened"), 0.01, "first popup");
}

TEST_F(SceneStackTest, PopupOverPopupThenCloseOrderAndTimings) {
    auto& stack = MySceneManager::GetDefault();
    auto& aGo = MakeScreen("A");
    auto* a = stack.Popup<TestScene>(aGo, kScaleIn, kScaleOut, kScaleOut);
    ExpectTook(RunUntilLogged("A:Opened"), 0.45, "scale-in");
    // RunUntilLogged searches the whole log, so earlier entries are removed before the next events
    // are compared and awaited.
    log_.clear();

    // Taken before the call because A's hide and B's opening run side by side: B's 0.45 s counts
    // from here, not from the end of A's hide.
    const double t0 = now();
    auto* b = stack.Popup<TestScene>(MakeScreen("B"), kScaleIn, kScaleOut, kScaleOut);
    EXPECT_EQ(log_, (Log{"A:Hiding", "B:Opening"}));
    EXPECT_EQ(b->GetLayer(), a->GetLayer() + 10);
    ExpectTook(RunUntilLogged("A:Hided") + (now() - t0) * 0, 0.4, "scale-out hide");
    EXPECT_FALSE(aGo.activeSelf()) << "the scale-out leaves the covered screen inactive";
    RunUntilLogged("B:Opened");
    ExpectTook(now() - t0, 0.45, "B's scale-in");
    EXPECT_EQ(log_, (Log{"A:Hiding", "B:Opening", "A:Hided", "B:Opened"}));
    log_.clear();

    const int bLayer = b->GetLayer();
    // The popup is destroyed when its close effect ends, so the raw pointer b is good only until
    // then; the handle can still be tested afterwards.
    engine::Handle<TestScene> bHandle(b);
    const double t1 = now();
    // B closes with the first effect. A is itself a popup, so it is shown after a lead-in, which
    // gives 0.2 + 0.45 = 0.65 s. B's layer goes from 2810 to 2809, still above A.
    stack.Close(kScaleOut, kScaleIn, kScaleIn);
    EXPECT_EQ(log_, (Log{"B:Closing", "A:Showing"}));
    EXPECT_EQ(b->GetLayer(), bLayer - 1) << "the closing popup drops one layer at once";
    EXPECT_TRUE(aGo.activeSelf()) << "the screen below is shown again at once";
    EXPECT_EQ(aGo.transform().localScale().x, 1.0f);
    EXPECT_EQ(a->GetLayer(), 2800);
    // The stack forgets B at once, while the hierarchy list keeps it until it is destroyed.
    EXPECT_EQ(stack.SceneCount(), 1);
    EXPECT_EQ(stack.GetScenesInHierarchy().size(), 2u) << "B stays in the hierarchy while it closes";
    RunUntilLogged("B:Closed");
    ExpectTook(now() - t1, 0.4, "B's scale-out");
    EXPECT_FALSE(bHandle) << "destroyed when its close effect ends";
    EXPECT_EQ(stack.GetScenesInHierarchy().size(), 1u);
    RunUntilLogged("A:Showed");
    ExpectTook(now() - t1, 0.65, "A's show after the 0.2 s lead-in");
    EXPECT_EQ(log_, (Log{"B:Closing", "A:Showing", "B:Closed", "A:Showed"}));
}

TEST_F(SceneStackTest, CloseOverABaseScreenUsesTheBaseEffectWithoutLeadIn) {
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<TestScene>(MakeScreen("Room"));
    stack.Popup<TestScene>(MakeScreen("P"), kWait, kWait, kWait);
    RunSeconds(0.5);
    log_.clear();
    int popupShows = 0;
    // Counts its calls and then behaves like DelayEffect. Room is a base screen, so Close must
    // choose its third effect and leave this one unused; the 0.45 s measured below fits only
    // kScaleIn.
    SceneEffect countingPopupShow = [&](BaseScene& s, float d, std::function<void()> a) {
        ++popupShows;
        SceneEffects::DelayEffect(s, d, std::move(a));
    };
    const double t0 = now();
    stack.Close(kWait, countingPopupShow, kScaleIn);
    EXPECT_EQ(popupShows, 0);
    RunUntilLogged("Room:Showed");
    ExpectTook(now() - t0, 0.45, "base show without lead-in");
}

TEST_F(SceneStackTest, ClosingTheMiddleScreenKeepsTheOthersAsTheyAre) {
    auto& stack = MySceneManager::GetDefault();
    auto* a = stack.Navigation<TestScene>(MakeScreen("A"));
    auto* b = stack.Popup<TestScene>(MakeScreen("B"));
    auto* c = stack.Popup<TestScene>(MakeScreen("C"));
    RunSeconds(0.5);
    log_.clear();
    // C still covers A, so closing B shows nothing. The others are not renumbered either: C stays
    // at 3000 instead of moving down to 2900.
    EXPECT_TRUE(stack.Close(b));
    EXPECT_EQ(log_, (Log{"B:Closing"}));
    EXPECT_EQ(a->GetLayer(), 2800);
    EXPECT_EQ(c->GetLayer(), 3000);
    RunSeconds(0.5);
    EXPECT_EQ(log_, (Log{"B:Closing", "B:Closed"}));
    EXPECT_EQ(stack.GetScenes(), (std::vector<BaseScene*>{a, c}));
    // A screen of another stack, or none, is refused.
    auto* other = MySceneManager::GetFront().Popup<TestScene>(MakeScreen("Other"));
    EXPECT_FALSE(stack.Close(other));
    EXPECT_FALSE(stack.Close(nullptr));
    MySceneManager::GetBack().Close();  // empty: nothing happens
}

TEST_F(SceneStackTest, NavigationAndClearCloseEverythingAndShowNothing) {
    auto& stack = MySceneManager::GetDefault();
    // Handles are kept because navigation destroys these screens once their closing effects end.
    engine::Handle<TestScene> a(stack.Navigation<TestScene>(MakeScreen("A")));
    engine::Handle<TestScene> b(stack.Popup<TestScene>(MakeScreen("B")));
    engine::Handle<TestScene> c(stack.Popup<TestScene>(MakeScreen("C")));
    RunSeconds(0.5);
    log_.clear();
    auto* level = stack.Navigation<TestScene>(MakeScreen("Level"), kWait, kScaleOut);
    // The old screens close from the bottom up and then the new one opens, all inside the call. No
    // "Showing" appears, since no covered screen is uncovered on the way.
    EXPECT_EQ(log_, (Log{"A:Closing", "B:Closing", "C:Closing", "Level:Opening"}));
    EXPECT_EQ(level->GetLayer(), 2800);
    EXPECT_FALSE(level->IsPopScene);
    EXPECT_EQ(stack.SceneCount(), 1);
    // Level plus the three screens that are still closing.
    EXPECT_EQ(stack.GetScenesInHierarchy().size(), 4u);
    RunSeconds(0.5);
    EXPECT_FALSE(a || b || c);
    EXPECT_EQ(stack.GetScenesInHierarchy().size(), 1u);
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(), [](auto& e) { return e.ends_with(":Closed"); }), 3);

    log_.clear();
    // Clear empties the stack at once; Level's closing effect plays out on later frames.
    stack.Clear(kWait);
    EXPECT_EQ(stack.SceneCount(), 0);
    RunSeconds(0.2);
    EXPECT_EQ(log_, (Log{"Level:Closing", "Level:Closed"}));
    EXPECT_EQ(GrayLayerHook::lastGrayColor(), 0.78f);
}

TEST_F(SceneStackTest, StayDownAndStayNormal) {
    auto& stack = MySceneManager::GetDefault();
    auto* room = stack.Navigation<TestScene>(MakeScreen("Room"));
    auto& p1Go = MakeScreen("P1");
    stack.Popup<TestScene>(p1Go, kScaleIn, kScaleOut, kScaleOut);
    RunSeconds(0.6);
    auto& p2Go = MakeScreen("P2");
    stack.Popup<TestScene>(p2Go, kScaleIn, kScaleOut, kScaleOut);
    RunSeconds(0.6);
    auto* store = stack.Popup<TestScene>(MakeScreen("Store"), kScaleIn, kScaleOut, kScaleOut);
    // Opening over stacked screens takes 0.2 + 0.45 = 0.65 s, so 0.8 s lets Store finish.
    RunSeconds(0.8);
    log_.clear();

    // Takes Store away and puts the popups under it out of sight so that Room can be seen. This
    // does not wait for a frame: P2's child is at scale 0 and the gray layer at 0 when the call
    // returns.
    stack.StayDownScene(store, kWait);
    EXPECT_EQ(log_, (Log{"Store:Closing", "P1:Hiding", "P2:Hiding", "Room:Showed"}));
    EXPECT_EQ(room->SceneState, "Hided") << "stay-down raises events without storing them";
    EXPECT_EQ(p2Go.transform().GetChild(0)->localScale().x, 0.0f);
    EXPECT_EQ(GrayLayerHook::lastGrayColor(), 0.0f);
    RunSeconds(0.1);
    log_.clear();

    // Brings back only the top popup, P2; P1 raises nothing. The child's scale was left at 0 and
    // must be 1 again when the show effect ends.
    stack.StayNormalScene(kScaleIn);
    EXPECT_EQ(log_, (Log{"P2:Showing", "Room:Hiding"}));
    EXPECT_TRUE(p2Go.activeSelf());
    EXPECT_EQ(GrayLayerHook::lastGrayColor(), 0.78f);
    RunUntilLogged("P2:Showed");
    EXPECT_EQ(p2Go.transform().GetChild(0)->localScale().x, 1.0f);
}

TEST_F(SceneStackTest, BackKeyReachesTheTopScreenOnlyWhenNothingIsBusy) {
    // Requested first, so this manager is asked for the key first, and its empty stack must pass
    // the key on to the default one.
    auto& front = MySceneManager::GetFront();
    auto& stack = MySceneManager::GetDefault();
    (void)front;
    auto* popup = stack.Popup<TestScene>(MakeScreen("P"), kScaleIn, kScaleOut, kScaleOut);
    int escapes = 0;
    popup->OnEscClick = [&] { ++escapes; };
    auto& escape = EscapeInputHelper::Get();

    // During the opening effect the key is ignored entirely, and not kept for later.
    RunSeconds(0.2);
    escape.EscapeKeyDown();
    EXPECT_EQ(escapes, 0);
    RunUntilLogged("P:Opened");
    EXPECT_EQ(escapes, 0);
    escape.EscapeKeyDown();
    EXPECT_EQ(escapes, 1);

    // A top screen holding an input-block token consumes the key; nothing behind it is asked.
    int behind = 0;
    // Order 5 places this handler behind the managers, which register with order 0. Returning true
    // consumes the key.
    escape.Append(PressBackEventHandler::FromFunction(&behind, [&] { return ++behind, true; }), 5);
    std::string token;
    popup->AppendGraphicRaycaster(token);
    escape.EscapeKeyDown();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(behind, 0);
    popup->DeleteGraphicRaycaster(token);

    // An empty stack passes the key on.
    stack.Close(kWait, kWait, kWait);
    // The close effect holds a busy key, so it has to end before a key press can get through.
    RunSeconds(0.1);
    escape.EscapeKeyDown();
    EXPECT_EQ(behind, 1);

    // The frame's key press goes through the same path.
    bool pressed = false;
    EscapeInputHelper::SetBackKeySource([&] { return pressed; });
    pressed = true;
    // Runs a single frame, because the source keeps answering true.
    RunSeconds(1.0 / 60);
    EXPECT_EQ(behind, 2);
}

TEST_F(SceneStackTest, ManagersAreAskedInTheOrderTheyWereFirstRequested) {
    auto& front = MySceneManager::GetFront();
    auto& def = MySceneManager::GetDefault();
    auto& back = MySceneManager::GetBack();
    EXPECT_EQ(front.gameObject().name(), "front");
    EXPECT_EQ(front.transform().parent()->gameObject().name(), "_Scene_Manager");
    EXPECT_EQ(&MySceneManager::GetFront(), &front);
    std::vector<std::string> asked;
    // Each manager gets a popup able to take the key, so only the asking order decides which one
    // answers.
    for (auto* m : {&front, &def, &back}) {
        auto* s = m->Popup<TestScene>(MakeScreen(m->gameObject().name()));
        s->OnEscClick = [&asked, m] { asked.push_back(m->gameObject().name()); };
    }
    // Lets the openings end, since a running effect would make the helper ignore the key.
    RunSeconds(0.1);
    EscapeInputHelper::Get().EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"front"}));
    const auto& regs = EscapeInputHelper::Get().registrations();
    ASSERT_EQ(regs.size(), 3u);
    // The orders are equal, so registration order, which follows the first Get calls above,
    // settles who is asked first.
    for (const auto& r : regs) EXPECT_EQ(r.order, 0);
}

TEST_F(SceneStackTest, NothingAdvancesWhileTheGameTimeIsStopped) {
    auto& stack = MySceneManager::GetDefault();
    stack.Popup<TestScene>(MakeScreen("P"), kScaleIn);
    world().SetTimeScale(0);
    // 2 s is over four times the effect's length. The full 0.45 s is still needed once the clock
    // restarts, which shows that no stopped time was counted.
    RunSeconds(2);
    EXPECT_FALSE(Logged("P:Opened"));
    world().SetTimeScale(1);
    ExpectTook(RunUntilLogged("P:Opened"), 0.45, "after the clock runs again");
}

}  // namespace
}  // namespace kestova

#include "engine/core/Template.h"

namespace kestova {
namespace {

TEST_F(SceneStackTest, ScreensComeFromTemplatesByName) {
    const auto popup = engine::Template::Parse(R"({"name": "Popup", "components": [
        {"type": "SceneCanvas"},
        {"type": "BaseScene", "fields": {"UICanvas": {"path": "", "type": "SceneCanvas"}}}],
        "children": [{"name": "Root"}]})",
                                               "Scenes/Popup.prefab");
    ASSERT_TRUE(popup.has_value());
    // Returns null for an unknown name, which the manager must treat as a failure. The template is
    // captured by reference, so it has to outlive the lookups below.
    PrefabSource::Install([&](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        return name == "Scenes/Popup.prefab" ? &engine::Instantiate(world(), *popup, parent) : nullptr;
    });
    auto& stack = MySceneManager::GetDefault();
    auto* scene = stack.Popup<BaseScene>("Scenes/Popup.prefab", kScaleIn);
    ASSERT_NE(scene, nullptr);
    // Instantiate adds "(Clone)" to the template's name.
    EXPECT_EQ(scene->gameObject().name(), "Popup(Clone)");
    ASSERT_TRUE(scene->UICanvas);
    EXPECT_EQ(scene->GetLayer(), 2800);
    RunSeconds(0.6);
    // Screens built from this template have no logging listener, so the stored state is read.
    EXPECT_EQ(scene->SceneState, "Opened");
    // An unknown name leaves every stack as it was.
    EXPECT_EQ(stack.Popup<BaseScene>("Scenes/Missing.prefab"), nullptr);
    // Navigation normally closes the whole stack, so it must not begin to do so before it has the
    // new screen; a missing name would otherwise empty the stack.
    EXPECT_EQ(stack.Navigation<BaseScene>("Scenes/Missing.prefab"), nullptr);
    EXPECT_EQ(stack.SceneCount(), 1);
}

}  // namespace
}  // namespace kestova
