/*
 * Checks how the bubbles made by LayerHelper open, take input and close, over real screens on the
 * default stack. OpenScreen puts up a screen whose full-size button counts the taps that get past
 * a bubble, and an anchor for the bubble to hang on. The tests then step time with RunSeconds to
 * land a tap or back key before, during or after a transition, and use handles to see whether the
 * layer is still there.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/SceneEffects.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/LayerHelper.h"

namespace kestova {
namespace {

class BubblesTest : public testing::ToolkitFixture {
protected:
    // A fatal failure here keeps the test body from running, so missing content shows as one clear
    // failure.
    void SetUp() override { ASSERT_TRUE(contentLoaded); }
    // A screen on the default stack with a button in its middle and an anchor near the top.
    engine::GameObject& OpenScreen(int& screenTaps) {
        // The counter is captured by reference and must outlive the screen, so each test declares
        // it before calling this.
        engine::GameObject& go = MakeScreen("Screen");
        engine::GameObject& root = go.transform().Find("Root")->gameObject();
        // Covers the whole 1080 by 1920 layout, so a tap at kCorner counts whenever nothing above
        // takes it.
        AddButton(root, "Under", {0, 0}, {1080, 1920}).onClick().AddListener([&screenTaps] { ++screenTaps; });
        anchor = &Rect(root, "Anchor", {0, 600}, {100, 100});
        MySceneManager::GetDefault().Navigation<BaseScene>(go);
        // Lets the opening transition end, so that the taps that follow meet a screen at rest.
        RunSeconds(0.5);
        return go;
    }
    // Null until OpenScreen has run.
    engine::GameObject* anchor = nullptr;
    const engine::Vec2 kCorner{40, 900};  // far from the bubble
};

TEST_F(BubblesTest, AMessageBubbleIgnoresTapsWhileItPopsInThenClosesOnce) {
    int screenTaps = 0, closed = 0;
    OpenScreen(screenTaps);
    // Set by the adjusting callback. It is checked right after CreateMessage, so the callback has
    // to run inside that call and not on a later frame.
    engine::Transform* adjusted = nullptr;
    engine::GameObject* layer = LayerHelper::CreateMessage(
        anchor->transform(), "message_label_ui.prefab", "Locked", [&](engine::Transform& t) { adjusted = &t; },
        [&closed] { ++closed; });
    ASSERT_NE(layer, nullptr);
    // Taken while the layer is alive; later checks ask the handle and so never touch a destroyed
    // object.
    engine::Handle<engine::GameObject> h(*layer);
    ASSERT_NE(adjusted, nullptr);
    EXPECT_EQ(adjusted->parent(), &layer->transform()) << "moved onto the layer";
    EXPECT_EQ(adjusted->gameObject().GetComponentInChildren<engine::ui::Text>()->text(), "Locked");
    Tap(kCorner);  // during the 0.2 s pop-in
    RunSeconds(0.05);
    EXPECT_TRUE(h.get());
    EXPECT_EQ(screenTaps, 0) << "the layer swallows taps from the start";
    // Together with the 0.05 s before, this makes 0.35 s, well past the 0.2 s pop-in, so the next
    // tap must count.
    RunSeconds(0.3);
    Tap(kCorner);
    Tap(kCorner);  // during the pop-out
    RunSeconds(0.5);
    EXPECT_FALSE(h.get());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screenTaps, 0);
    // With the bubble gone the same point reaches the screen's button, which proves that the zeros
    // above came from the layer and not from taps that missed.
    Tap(kCorner);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(BubblesTest, TheBackKeyClosesTheBubbleNotTheScreenAndATapAfterItDoesNothingMore) {
    int screenTaps = 0, closed = 0;
    OpenScreen(screenTaps);
    // Gives the back key something to close below the bubble: if the key went through, the scene
    // count would fall from 2 to 1.
    MySceneManager::GetDefault().Popup<BaseScene>(ClosesOnBack(MakeScreen("Popup")));
    RunSeconds(0.6);
    engine::GameObject* layer = LayerHelper::CreateMessage(anchor->transform(), "message_no_role_ui.prefab", "Hi",
                                                           {}, [&closed] { ++closed; });
    engine::Handle<engine::GameObject> h(*layer);
    RunSeconds(0.3);
    BackKey();
    // The bubble is already closing from the back key, so this tap must not run the closed
    // callback a second time.
    Tap(kCorner);  // while it pops out
    RunSeconds(0.5);
    EXPECT_FALSE(h.get());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 2) << "the back key stopped at the bubble";
    BackKey();
    RunSeconds(1);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 1) << "afterwards the screens get it again";
}

TEST_F(BubblesTest, ABubbleClosedWithItsScreenLetsTheBackKeyThrough) {
    int screenTaps = 0, closed = 0;
    auto& stack = MySceneManager::GetDefault();
    OpenScreen(screenTaps);
    engine::GameObject& popup = MakeScreen("Popup");
    // The bubble hangs on an anchor inside the popup, so closing the popup takes the bubble's
    // screen away from under it.
    engine::GameObject& popupAnchor = Rect(popup.transform().Find("Root")->gameObject(), "A", {0, 0}, {50, 50});
    stack.Popup<BaseScene>(popup);
    RunSeconds(0.6);
    LayerHelper::CreateMessage(popupAnchor.transform(), "message_label_ui.prefab", "x", {}, [&closed] { ++closed; });
    RunSeconds(0.3);
    stack.Close(&SceneEffects::ScaleFadeOutEffect);
    RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 1);
    // Counted after the popup and its bubble have gone. The last check wants no more than this
    // number at the end; it may be lower, which leaves room for old registrations to be dropped
    // later.
    size_t handlers = EscapeInputHelper::Get().registrations().size();
    stack.Popup<BaseScene>(ClosesOnBack(MakeScreen("Other")));
    RunSeconds(0.6);
    BackKey();
    RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1) << "the dead bubble's handler did not swallow the key";
    // A bubble that goes with its screen was not closed by the player, so its callback must not
    // run.
    EXPECT_EQ(closed, 0);
    EXPECT_LE(EscapeInputHelper::Get().registrations().size(), handlers);
}

TEST_F(BubblesTest, AMenuClosesBeforeItsActionAndBoostersListInTheirBubble) {
    int screenTaps = 0;
    OpenScreen(screenTaps);
    // Starts as true, so the test also fails when the action never runs.
    bool layerAliveInAction = true;
    engine::Component* given = nullptr;
    // Declared before the buttons because the action captures it by reference; it gets its value
    // when CreateButton returns, before the click.
    engine::GameObject* layer = nullptr;
    std::vector<ButtonConfig> buttons(2);
    buttons[0].prefab = "btn_popup_ok.prefab";
    buttons[0].label = "Kick";
    buttons[0].onClick = [&](engine::Component* b) {
        given = b;
        layerAliveInAction = layer->IsAlive();
    };
    buttons[1].prefab = "btn_popup_cancel.prefab";
    buttons[1].label = "Promote";
    layer = LayerHelper::CreateButton(*&anchor->transform(), "message_boosters_ui", buttons);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), "Button_Background");
    auto menuButtons = layer->GetComponentsInChildren<engine::ui::Button>();
    // The layer is itself a button and comes first, so index 1 is "Kick" and index 2 "Promote".
    ASSERT_EQ(menuButtons.size(), 3u) << "the layer and two buttons";
    EXPECT_EQ(menuButtons[1]->gameObject().GetComponentInChildren<engine::ui::Text>()->text(), "Kick");
    menuButtons[1]->Click();
    EXPECT_FALSE(layerAliveInAction);
    EXPECT_EQ(given, menuButtons[1]);

    engine::GameObject* boosters = LayerHelper::CreateBoosters(anchor->transform(), {});
    engine::Handle<engine::GameObject> h(*boosters);
    // Waits out the pop-in, during which the tap would be ignored.
    RunSeconds(0.3);
    Tap(kCorner);
    RunSeconds(0.3);
    EXPECT_FALSE(h.get()) << "an empty list still shows and closes";
    EXPECT_EQ(screenTaps, 0);
}

}  // namespace
}  // namespace kestova
