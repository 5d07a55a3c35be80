/*
 * Drives the interface widgets in a headless 800 by 600 scene and compares their callbacks, tints
 * and rects with worked values. A test builds widgets under one canvas, usually steps a frame,
 * then sends pointer events through the scene helpers or SDL text and key events straight to the
 * event system. Rect positions count from the parent's centre with y up, while pointer positions
 * are screen pixels with y down, so a rect at {0, 200} is tapped at {400, 100}. The input field
 * and scroll fixtures extend the first one and need its canvas before adding their own objects.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { canvas = &t.AddCanvas("Canvas", 0).gameObject(); }
    UiTestScene t;
    GameObject* canvas = nullptr;
    // Middle of the default screen, so a tap here lands on a rect placed at {0, 0} on the canvas.
    const Vec2 centre{400, 300};
};

TEST_F(WidgetsTest, ButtonRunsListenersInOrderAndGreysOutWhenNotInteractable) {
    Image& image = t.AddImage(*canvas, "Button", {0, 0}, {100, 40});
    auto& button = image.gameObject().AddComponent<Button>();
    std::vector<int> calls;
    button.onClick().AddListener([&] { calls.push_back(1); });
    button.onClick().AddListener([&] { calls.push_back(2); });
    t.scene.Step();
    t.Tap(centre);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    button.SetInteractable(false);
    // SetInteractable changes the tint at once, without a frame in between.
    EXPECT_EQ(image.tint(), button.colors.disabled);
    // While the button is disabled, neither a pointer tap nor Click() from code may reach the
    // listeners.
    t.Tap(centre);
    button.Click();
    EXPECT_EQ(calls.size(), 2u);

    button.SetInteractable(true);
    EXPECT_EQ(image.tint(), button.colors.highlighted);  // the pointer is still over it
    button.Click();                                      // from code, as a tap would
    EXPECT_EQ(calls.size(), 4u);

    // A canvas group that is not interactable greys the button too.
    auto& group = canvas->AddComponent<CanvasGroup>();
    // Unlike SetInteractable, this is a plain field, so a frame is stepped before the tint is
    // checked.
    group.interactable = false;
    t.scene.Step();
    EXPECT_EQ(image.tint(), button.colors.disabled);
    button.Click();
    EXPECT_EQ(calls.size(), 4u);
    // Restored first, so that the count staying at 4 comes from the removed listeners and not from
    // the group.
    group.interactable = true;

    button.onClick().RemoveAllListeners();
    t.Tap(centre);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(WidgetsTest, ADragThatStartsOnAButtonIsNoClick) {
    // The button spans x 300 to 500 on screen, so the release at 440 is still over it. It is the
    // 40-pixel drag that cancels the click, not leaving the button.
    auto& button = t.AddImage(*canvas, "Button", {0, 0}, {200, 200}).gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick().AddListener([&] { ++clicks; });
    t.scene.Step();
    t.Press(centre);
    t.Move({centre.x + 40, centre.y});
    t.Release({centre.x + 40, centre.y});
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetsTest, ListenersOfADestroyedOwnerAreNotCalled) {
    auto& button = t.AddImage(*canvas, "Button", {0, 0}, {100, 40}).gameObject().AddComponent<Button>();
    GameObject& owner = t.scene.Create("Owner");
    // Any component would do here; it just ties the listener's life to the owner object.
    auto& marker = owner.AddComponent<CanvasGroup>();
    int calls = 0;
    button.onClick().AddListener(marker, [&] { ++calls; });
    t.scene.world().Destroy(owner);
    // No frame is stepped after Destroy, so the listener has to be skipped from the moment its
    // owner is destroyed, while the button itself lives on.
    button.Click();
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetsTest, TogglesInAGroupKeepOneOn) {
    auto& group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The boxes are centred at screen x 200, 400 and 600 and are 100 wide, so they do not
        // overlap and {400, 300} hits toggle 1.
        Image& box = t.AddImage(*canvas, "Toggle" + std::to_string(i), {-200.f + 200 * i, 0}, {100, 100});
        Image& check = t.AddImage(box.gameObject(), "Check", {0, 0}, {50, 50});
        // The check mark covers the middle of its box; left out of hit testing, it lets the tap
        // land on the box that carries the Toggle.
        check.raycastTarget = false;
        auto& toggle = box.gameObject().AddComponent<Toggle>();
        toggle.graphic = Handle<Graphic>(&check);
        toggle.SetGroup(&group);
        // Added after SetGroup, so a change caused by joining the group would not be recorded.
        toggle.onValueChanged().AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&toggle);
    }
    toggles[0]->SetIsOn(true);
    t.scene.Step();
    t.Tap({400, 300});  // toggle 1
    // The group switches the old toggle off before the new one reports that it is on, hence "0-"
    // ahead of "1+".
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    EXPECT_TRUE(toggles[1]->graphic->enabled());

    t.Tap({400, 300});  // the one that is on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // With this set, the same tap that was refused above turns the last toggle off and leaves the
    // group with none on.
    group.allowSwitchOff = true;
    t.Tap({400, 300});
    EXPECT_FALSE(group.AnyTogglesOn());
}

// Puts a 300 by 50 field with text and placeholder children at the screen centre and records its
// callbacks. Type and Press call the event system directly without stepping, so the callbacks have
// run when they return.
class InputFieldTest : public WidgetsTest {
protected:
    void SetUp() override {
        // Creates the canvas, which is null until then.
        WidgetsTest::SetUp();
        Image& box = t.AddImage(*canvas, "Field", {0, 0}, {300, 50});
        field = &box.gameObject().AddComponent<InputField>();
        GameObject& label = t.AddRect(box.gameObject(), "Text", {0, 0}, {280, 40});
        field->textComponent = Handle<Text>(&label.AddComponent<Text>());
        GameObject& hint = t.AddRect(box.gameObject(), "Placeholder", {0, 0}, {280, 40});
        auto& hintText = hint.AddComponent<Text>();
        hintText.SetText("Your name");
        field->placeholder = Handle<Graphic>(&hintText);
        field->onValueChanged().AddListener([this](const std::string& s) { changed.push_back(s); });
        field->onEndEdit().AddListener([this](const std::string& s) { ended.push_back(s); });
        t.scene.Step();
    }
    void Type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Text too long for the event's fixed buffer is cut short, so keep test strings brief.
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        t.events->HandleSdlEvent(e);
    }
    // Sends a key, unlike t.Press, which puts a pointer down.
    void Press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        t.events->HandleSdlEvent(e);
    }
    InputField* field = nullptr;
    std::vector<std::string> changed;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingWhileFocusedRaisesChangedThenEndEdit) {
    Type("ignored");  // not focused yet
    EXPECT_TRUE(changed.empty());
    t.Tap(centre);
    EXPECT_TRUE(field->isFocused());
    field->SetCharacterLimit(6);
    // "Ann" plus "ika!!" would be 8 characters; the limit of 6 cuts it to "Annika". Each text
    // event raises one change, not one per character.
    Type("Ann");
    Type("ika!!");
    Press(SDLK_BACKSPACE);
    EXPECT_EQ(changed, (std::vector<std::string>{"Ann", "Annika", "Annik"}));
    EXPECT_TRUE(ended.empty());
    // Return reports the final text once and takes the focus away.
    Press(SDLK_RETURN);
    EXPECT_EQ(ended, (std::vector<std::string>{"Annik"}));
    EXPECT_FALSE(field->isFocused());
    // The text component and placeholder are checked after a frame, as the field's own state is
    // ahead of what is shown.
    t.scene.Step();
    EXPECT_EQ(field->textComponent->text(), "Annik");
    EXPECT_FALSE(field->placeholder->enabled());
}

TEST_F(InputFieldTest, SetTextNotifiesAndSelectingElsewhereEndsTheEdit) {
    field->SetText("Bo");
    // Setting the same text again raises no second change.
    field->SetText("Bo");
    EXPECT_EQ(changed, (std::vector<std::string>{"Bo"}));
    field->SetTextWithoutNotify("Al");
    EXPECT_EQ(changed.size(), 1u);

    t.Tap(centre);
    auto& other = t.AddImage(*canvas, "Other", {0, 200}, {100, 50}).gameObject().AddComponent<Button>();
    t.scene.Step();
    // Selecting the button takes the focus from the field, which then reports "Al" even though
    // nothing was typed during this edit.
    t.Tap({400, 100});
    EXPECT_EQ(t.events->selectedGameObject(), &other.gameObject());
    EXPECT_EQ(ended, (std::vector<std::string>{"Al"}));

    // A field that is not interactable gains no focus from the tap, so the typed "x" is dropped.
    field->SetInteractable(false);
    t.Tap(centre);
    Type("x");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Al");
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndMovesItsFill) {
    GameObject& root = t.AddRect(*canvas, "Slider", {0, 0}, {200, 20});
    auto& slider = root.AddComponent<Slider>();
    root.AddComponent<Image>();
    // The area fills the slider. The fill starts with both anchors at x 0, giving it no width, and
    // the slider widens it by moving an anchor.
    GameObject& area = t.AddRect(root, "Fill Area", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    GameObject& fill = t.AddRect(area, "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 1});
    slider.fillRect = Handle<RectTransform>(fill.GetComponent<RectTransform>());
    slider.SetRange(0, 10);
    std::vector<float> values;
    slider.onValueChanged().AddListener([&](float v) { values.push_back(v); });
    t.scene.Step();

    // The slider spans x 300 to 500, so 350 is 50 / 200 = 0.25 of the way, or 2.5 in the range 0
    // to 10.
    t.Press({350, 300});  // a quarter along
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax().x, 0.25f);
    t.Move({460, 300});
    // 460 gave 160 / 200 = 0.8, or 8; 600 lies beyond the end and is held at 10. The release at
    // the same spot adds no further change.
    t.Move({600, 300});  // past the end
    t.Release({600, 300});
    EXPECT_EQ(values, (std::vector<float>{2.5f, 8, 10}));

    slider.wholeNumbers = true;
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.value(), 3);
    // The fill now grows from the right edge: 4 of 10 is 0.4, so its left anchor sits at 1 - 0.4 =
    // 0.6.
    slider.direction = SliderDirection::RightToLeft;
    slider.SetValue(4);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMin().x, 0.6f);
}

// Shows a 600 by 1000 content rect through a 200 by 200 view, which leaves 400 units of sideways
// travel and 800 of vertical travel.
class ScrollTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        view = &t.AddRect(*canvas, "Scroll View", {0, 0}, {200, 200});
        view->AddComponent<Image>();
        scroll = &view->AddComponent<ScrollRect>();
        GameObject& content = t.AddRect(*view, "Content", {0, 0}, {600, 1000}, {0, 1}, {0, 1});
        // With anchors and pivot both at the top left, an anchored position of {0, 0} shows the
        // content's top left corner, and a positive y moves the content up.
        content.GetComponent<RectTransform>()->SetPivot({0, 1});
        contentRect = content.GetComponent<RectTransform>();
        scroll->content = Handle<RectTransform>(contentRect);
        scroll->onValueChanged().AddListener([this](Vec2 v) { changes.push_back(v); });
        t.scene.Step();
    }
    // Moves in four equal steps, one frame each, so the scroll view sees a gradual drag; the last
    // step ends exactly at the target.
    void Drag(Vec2 from, Vec2 to) {
        t.Press(from);
        Vec2 step = (to - from) * 0.25f;
        for (int i = 1; i <= 4; ++i) t.Move(from + step * static_cast<float>(i));
        t.Release(to);
    }
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* contentRect = nullptr;
    std::vector<Vec2> changes;
};

TEST_F(ScrollTest, NormalizedPositionMapsContentEdgesToTheView) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // top edge showing
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    // Half of the 400 sideways units puts x at -200, and 0 means the bottom edge, so y takes the
    // full 800.
    scroll->SetNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(contentRect->anchoredPosition().x, -200, 1e-3);
    EXPECT_NEAR(contentRect->anchoredPosition().y, 800, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
    // The position can be read at once, but the change callback is checked after a frame.
    t.scene.Step();
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().x, 0.5f, 1e-5);
}

TEST_F(ScrollTest, DraggingMovesOnlyTheEnabledAxes) {
    scroll->horizontal = false;
    // Without inertia the content rests where the drag left it: the pointer rises 100 pixels, so y
    // ends at 100, while the 50 pixels sideways are ignored.
    scroll->inertia = false;
    Drag({400, 350}, {350, 250});  // up and left by the pointer
    EXPECT_NEAR(contentRect->anchoredPosition().y, 100, 1e-3);
    EXPECT_EQ(contentRect->anchoredPosition().x, 0);
    EXPECT_TRUE(scroll->isDragging() == false);
}

TEST_F(ScrollTest, ElasticEdgesSpringBackAndClampedOnesStop) {
    scroll->inertia = false;
    Drag({400, 300}, {400, 400});  // pulls the top edge down into the view
    float pulled = contentRect->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);  // less than the pointer moved
    // One second is enough for the elastic edge to bring the content back to within half a unit of
    // rest.
    t.scene.RunSeconds(1);
    EXPECT_NEAR(contentRect->anchoredPosition().y, 0, 0.5);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({400, 300}, {400, 400});
    EXPECT_NEAR(contentRect->anchoredPosition().y, 0, 1e-3);
}

TEST_F(ScrollTest, ScrollbarsShowThePositionAndDriveIt) {
    GameObject& barObject = t.AddRect(*canvas, "Scrollbar", {150, 0}, {20, 200});
    barObject.AddComponent<Image>();
    auto& bar = barObject.AddComponent<Scrollbar>();
    bar.direction = SliderDirection::BottomToTop;
    GameObject& handle = t.AddRect(barObject, "Handle", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    bar.handleRect = Handle<RectTransform>(handle.GetComponent<RectTransform>());
    scroll->verticalScrollbar = Handle<Scrollbar>(&bar);
    t.scene.Step();
    // The bar's size is the visible share, 200 / 1000 = 0.2. At value 1 the handle takes the top
    // fifth, so its lower anchor is at 0.8.
    EXPECT_NEAR(bar.size(), 0.2f, 1e-5);
    EXPECT_NEAR(bar.value(), 1, 1e-5);
    EXPECT_NEAR(handle.GetComponent<RectTransform>()->anchorMin().y, 0.8f, 1e-5);

    // Passes each bar change on to the scroll view, so both should reach 0 once the handle is at
    // the bottom.
    bar.onValueChanged().AddListener([&](float v) { scroll->SetVerticalNormalizedPosition(v); });
    // The bar spans y 200 to 400 on screen and the handle its top 40 pixels, so this presses the
    // handle's middle.
    t.Press({550, 220});  // on the handle at the top
    t.Move({550, 300});
    t.Move({550, 380});  // down by the whole 160-pixel travel
    t.Release({550, 380});
    EXPECT_NEAR(bar.value(), 0, 1e-4);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
}

}  // namespace
}  // namespace engine::ui
