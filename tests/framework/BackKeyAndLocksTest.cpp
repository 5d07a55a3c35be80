/*
 * Drives the back key, the touch lock, a screen's close button and toast messages through a
 * simulated scene. The callbacks write to plain locals (a list of names, a hit count, a click
 * count, a count of prefabs made) and the expectations read those. The helpers are shared objects
 * reached through Get() or static calls, so registrations and busy keys carry over from one step
 * of a test to the next. RunSeconds moves the scene forward, and toast timings and object
 * destruction are checked after it.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/EscapeButtonControler.h"
#include "framework/EscapeInputHelper.h"
#include "framework/HandSystemHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/PrefabSource.h"
#include "tests/framework/SceneTestSupport.h"

namespace kestova {
namespace {

class BackKeyTest : public SceneFixture {
protected:
    // Writes its name to a shared list before answering, so one list shows both the order of
    // asking and where a consumed press stopped.
    struct Handler {
        std::vector<std::string>* asked;
        std::string name;
        bool consume;
        bool Ask() {
            asked->push_back(name);
            return consume;
        }
    };
};

TEST_F(BackKeyTest, HandlersAreAskedByOrderThenRegistration) {
    auto& escape = EscapeInputHelper::Get();
    std::vector<std::string> asked;
    Handler a{&asked, "A", false}, b{&asked, "B", false}, c{&asked, "C", true};
    // Order -1 comes before 0, so B is asked before A although A was registered first; C gives no
    // order and comes last. A and B return false, which passes the press on.
    escape.Append(PressBackEventHandler::Bind(&a, &Handler::Ask), 0);
    escape.Append(PressBackEventHandler::Bind(&b, &Handler::Ask), -1);
    escape.Append(PressBackEventHandler::Bind(&c, &Handler::Ask));
    escape.EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "A", "C"}));
    asked.clear();
    // Binding the same object and method again moves the existing entry instead of adding one,
    // hence three registrations below. A now stands behind C, whose true ends the round before A
    // is reached.
    escape.Append(PressBackEventHandler::Bind(&a, &Handler::Ask), 0);
    escape.EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "C"})) << "A moved after C; C consumed the key";
    EXPECT_EQ(escape.registrations().size(), 3u);

    // A freshly bound handler matches the stored one by object and method, so the caller needs no
    // token from Append. With C gone the press reaches A again.
    escape.Remove(PressBackEventHandler::Bind(&c, &Handler::Ask));
    asked.clear();
    escape.EscapeKeyDown();
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "A"}));

    // Busy keys do not count their holders: after two adds of "k" a single removal unlocks the
    // back key. Two callers sharing a key would therefore release it for each other.
    escape.AppendBusy("k");
    escape.AppendBusy("k");
    asked.clear();
    escape.EscapeKeyDown();
    EXPECT_TRUE(asked.empty());
    escape.RemoveBusy("k");
    escape.RemoveBusy("never-held");
    // The list is still empty from the blocked press, so the size of 2 counts B and A from this
    // press alone.
    escape.EscapeKeyDown();
    EXPECT_EQ(asked.size(), 2u) << "one removal released a key added twice";
    escape.Clear();
    asked.clear();
    escape.EscapeKeyDown();
    EXPECT_TRUE(asked.empty());
}

TEST_F(BackKeyTest, AHandlerOnADestroyedComponentIsSkipped) {
    struct Overlay : engine::Component {
        int* hits;
        // The comma expression counts the hit, then returns true like a handler that consumes the
        // key.
        bool Back() { return ++*hits, true; }
    };
    int hits = 0;
    auto& go = hw_.Create("Bubble");
    auto& overlay = go.AddComponent<Overlay>();
    overlay.hits = &hits;
    EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(&overlay, &Overlay::Back), -1);
    world().Destroy(go);
    // One frame passes between the destruction and the key press. The registration is not removed
    // by hand, so the helper itself has to notice that its target is gone.
    RunSeconds(1.0 / 60);
    EscapeInputHelper::Get().EscapeKeyDown();
    EXPECT_EQ(hits, 0);
}

TEST_F(BackKeyTest, TouchLockSwitchesTheEventSystemOff) {
    auto& es = hw_.Create("EventSystem");
    es.AddComponent<engine::ui::EventSystem>();
    auto& lock = HandSystemHelper::Get();
    lock.AppendBusy("a");
    // Two different keys hold the lock, so the event system object comes back with the second
    // removal, not the first.
    lock.AppendBusy("b");
    EXPECT_FALSE(es.activeSelf());
    lock.RemoveBusy("a");
    EXPECT_FALSE(es.activeSelf());
    lock.RemoveBusy("b");
    EXPECT_TRUE(es.activeSelf());
    lock.AppendBusy("c");
    // Emptying the set directly bypasses the update, so the object stays off because of "c" until
    // RemoveBusy evaluates the set again.
    lock.busys.clear();
    lock.RemoveBusy("never");
    EXPECT_TRUE(es.activeSelf()) << "removing an unknown key still updates";
}

TEST_F(BackKeyTest, CloseButtonBecomesTheScreensBackAction) {
    struct Case {
        const char* what;
        bool buttonActive;
        bool parentActive;
        bool interactable;
        bool fires;
    };
    // The button's own active flag counts but its parent's does not: hidden through its holder it
    // still fires, switched off itself it does not.
    const Case cases[] = {{"shown", true, true, true, true},
                          {"hidden itself", false, true, true, false},
                          {"hidden through a parent", true, false, true, true},
                          {"not interactable", true, true, false, false}};
    for (const auto& c : cases) {
        auto& screen = MakeScreen(c.what);
        auto& holder = hw_.Create("Holder", screen);
        auto& buttonGo = hw_.Create("Close", holder);
        auto& button = buttonGo.AddComponent<engine::ui::Button>();
        int clicks = 0;
        button.onClick().AddListener([&] { ++clicks; });
        buttonGo.AddComponent<EscapeButtonControler>();
        // The hook exists as soon as the component is added, before the row's states are applied.
        // Those later changes still decide the outcome, so the state is judged when OnEscClick is
        // called.
        ASSERT_TRUE(SceneOf(screen).OnEscClick) << c.what;
        button.SetInteractable(c.interactable);
        buttonGo.SetActive(c.buttonActive);
        holder.SetActive(c.parentActive);
        SceneOf(screen).OnEscClick();
        EXPECT_EQ(clicks, c.fires ? 1 : 0) << c.what;
    }
    // Without a button, or without a screen above it, nothing is set.
    auto& loose = hw_.Create("Loose");
    loose.AddComponent<engine::ui::Button>();
    loose.AddComponent<EscapeButtonControler>();
    auto& screen = MakeScreen("NoButton");
    hw_.Create("Label", screen).AddComponent<EscapeButtonControler>();
    EXPECT_FALSE(SceneOf(screen).OnEscClick);
}

TEST_F(BackKeyTest, ToastsWithinHalfASecondAreDropped) {
    int made = 0;
    PrefabSource::Install([&](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        if (name != "toast_message_ui.prefab") return nullptr;
        ++made;
        auto& go = world().CreateObject("toast(Clone)", parent);
        hw_.Create("Label", go).AddComponent<engine::ui::Text>();
        return &go;
    });
    MemoryStringExtensions::showAsToast("message_out_of_level");
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    ASSERT_EQ(made, 1);
    auto* overlay = world().FindByName("UIEffect");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<engine::ui::Canvas>()->sortingOrder, 32767);
    engine::GameObject* first =
        overlay->transform().GetChild(0) ? &overlay->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponentInChildren<engine::ui::Text>()->text(), "message_out_of_level");

    // At 0.2 s the second toast falls inside the half-second guard. At 0.6 s the guard is over
    // while the first toast is still rising, so two toasts can be alive together.
    RunSeconds(0.2);
    MemoryStringExtensions::showAsToast("second");
    EXPECT_EQ(made, 1) << "dropped, not queued";
    RunSeconds(0.4);
    EXPECT_FALSE(MemoryStringExtensions::isShowing());
    const float firstY = first->transform().localPosition().y;
    EXPECT_GT(firstY, 20.0f);
    MemoryStringExtensions::showAsToast("third");
    EXPECT_EQ(made, 2);

    // It rises 100 units, fades in its second half and is gone at the end.
    engine::Handle<engine::GameObject> h(first);
    RunSeconds(0.7);
    EXPECT_LT(first->GetComponent<engine::ui::CanvasGroup>()->alpha, 0.9f);
    RunSeconds(0.8);
    EXPECT_FALSE(h);

    // A missing template shows nothing; the guard still clears.
    RunSeconds(2.0);
    // isShowing reports the guard, not a visible object: it is true here although the prefab
    // source returned null.
    MemoryStringExtensions::showAsToast("x", {0, 0, 0}, "missing.prefab");
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    RunSeconds(0.55);
    EXPECT_FALSE(MemoryStringExtensions::isShowing());
}

}  // namespace
}  // namespace kestova
