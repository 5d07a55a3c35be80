/*
 * Drives the toolkit's switches, tabs, hold button, pickers and star rating, and checks both what
 * they show and what they report to listeners. Each test builds its controls on a screen from the
 * fixture, wires their handles by hand and then acts through method calls, button clicks or queued
 * pointer events. The reports are collected in order, because much of the behaviour lies in when a
 * listener is called and when it is not.
 */
#include <gtest/gtest.h>

#include "tests/ui/ToolkitFixture.h"
#include "ui/PressButtons.h"
#include "ui/Switches.h"

namespace kestova {
namespace {

class SwitchesTest : public testing::ToolkitFixture {
protected:
    // Makes a new screen on each call and returns its Root, so a test that puts several controls
    // on one panel keeps the reference.
    engine::GameObject& Panel() { return MakeScreen("Screen").transform().Find("Root")->gameObject(); }
};

TEST_F(SwitchesTest, ASwitchReportsChangesOnlyAndAToggleAddsAListenerPerCall) {
    engine::ui::Button& b = AddButton(Panel(), "Toggle", {0, 0}, {200, 100});
    engine::GameObject& on = Rect(b.gameObject(), "On", {0, 0}, {10, 10});
    auto& complex = b.gameObject().AddComponent<UIComplex>();
    complex.LightObject = engine::Handle<engine::GameObject>(on);
    int changes = 0;
    complex.onChanged.Subscribe(complex, [&changes](bool) { ++changes; });
    // A switch starts in state true, so this is no change. The light object is the reverse of the
    // state: off at true, on at false.
    complex.SetState(true);
    EXPECT_EQ(changes, 0) << "the same state raises nothing";
    EXPECT_FALSE(on.activeSelf());
    complex.SetState(false);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(on.activeSelf());

    auto& toggle = b.gameObject().AddComponent<UIToggle>();
    std::vector<bool> heard;
    // GetState gives the opposite of the flag used here and passed to listeners. After
    // SetState(true) it returns false; the click then makes it true while both listeners hear
    // false.
    toggle.SetState(true, [&heard](bool v) { heard.push_back(v); });
    toggle.SetState(true, [&heard](bool v) { heard.push_back(v); });
    EXPECT_TRUE(heard.empty()) << "the state set here is not reported";
    EXPECT_FALSE(toggle.GetState());
    b.Click();
    EXPECT_TRUE(toggle.GetState());
    EXPECT_EQ(heard, (std::vector<bool>{false, false})) << "two calls, two listeners";
}

TEST_F(SwitchesTest, TabsClampTheirIndexAndReportEveryChoice) {
    engine::GameObject& panel = Panel();
    engine::GameObject& bar = Rect(panel, "Tabs", {0, 0}, {600, 100});
    std::vector<UITabItem> items;
    std::vector<engine::GameObject*> pages;
    for (int i = 0; i < 3; ++i) {
        engine::ui::Button& b = AddButton(bar, "Tab" + std::to_string(i), {float(i * 200), 0}, {180, 80});
        auto& c = b.gameObject().AddComponent<UIComplex>();
        pages.push_back(&Rect(panel, "Page" + std::to_string(i), {0, 0}, {10, 10}));
        items.push_back({engine::Handle<UIComplex>(c), engine::Handle<engine::GameObject>(*pages.back())});
    }
    engine::GameObject& holder = hw.Create("View", panel);
    // Kept inactive until the items and the listener are in place, since the view picks tab 0 and
    // reports it as soon as it is activated.
    holder.SetActive(false);
    auto& view = holder.AddComponent<UITabView>();
    view.items = items;
    std::vector<int> reported;
    view.onChanged.Subscribe(view, [&reported](int i) { reported.push_back(i); });
    holder.SetActive(true);
    EXPECT_EQ(reported, std::vector<int>{0});
    // With three tabs, 5 is clamped to 2 and -1 to 0. The row after that asks for tab 0 again and
    // is still reported, so the four rows and the first report make five.
    const struct {
        int asked, chosen;
    } cases[] = {{5, 2}, {-1, 0}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        view.SetIndex(c.asked);
        EXPECT_EQ(reported.back(), c.chosen) << c.asked;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[static_cast<size_t>(i)]->activeSelf(), i == c.chosen);
            // The chosen tab is the one with IsDefault false, and its button is off so that it
            // can't be clicked again.
            EXPECT_EQ(items[static_cast<size_t>(i)].Complex->IsDefault, i != c.chosen);
            EXPECT_EQ(items[static_cast<size_t>(i)].Complex->gameObject().GetComponent<engine::ui::Button>()->interactable(),
                      i != c.chosen);
        }
        // Choosing a tab moves it to the end of the bar, so child order no longer matches tab
        // order; items keeps the original order.
        EXPECT_EQ(bar.transform().GetChild(2), &items[static_cast<size_t>(c.chosen)].Complex->transform())
            << "the chosen tab draws last";
    }
    EXPECT_EQ(reported.size(), 5u) << "choosing the chosen tab reports again";
    // Tab 1 is chosen at this point, so the button of tab 2 accepts the click.
    items[2].Complex->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(reported.back(), 2);
}

TEST_F(SwitchesTest, AHoldReleasedEarlyCancelsAndAFullHoldClicks) {
    engine::ui::Button& b = AddButton(Panel(), "Hold", {0, 0}, {400, 400});
    auto& hold = b.gameObject().AddComponent<UILongButton>();
    std::vector<std::string> events;
    hold.onClickStart.Subscribe(hold, [&] { events.push_back("start"); });
    hold.onClickUpdate.Subscribe(hold, [&](int i) { events.push_back(std::to_string(i)); });
    hold.onClickCancel.Subscribe(hold, [&] { events.push_back("cancel"); });
    hold.onClick.Subscribe(hold, [&] { events.push_back("click"); });
    Step();
    // The point must lie on the button for the hold to begin.
    input->Enqueue({engine::RawInput::Kind::PointerDown, 0, {270, 480}});
    RunSeconds(0.5);
    input->Enqueue({engine::RawInput::Kind::PointerUp, 0, {270, 480}});
    // Runs on well past a full hold to show that no further count or click arrives after the
    // cancel.
    RunSeconds(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "1", "2", "cancel"}));
    events.clear();
    input->Enqueue({engine::RawInput::Kind::PointerDown, 0, {270, 480}});
    RunSeconds(1.3);
    input->Enqueue({engine::RawInput::Kind::PointerUp, 0, {270, 480}});
    Step();
    // The click comes while the pointer is still down, after the sixth count. Letting go then
    // raises cancel too, so a listener can't take cancel to mean that no click happened.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "1", "2", "3", "4", "5", "6", "click", "cancel"}));
}

TEST_F(SwitchesTest, PickersStayInTheirBoundsAndWrapTheirStrings) {
    engine::GameObject& panel = Panel();
    auto make = [&](const std::string& name) -> UIRestrictedInput& {
        engine::GameObject& go = Rect(panel, name, {0, 0}, {100, 100});
        auto& picker = go.AddComponent<UIRestrictedInput>();
        picker.UpButton = engine::Handle<engine::ui::Button>(AddButton(go, "Up", {0, 50}, {50, 50}));
        picker.DownButton = engine::Handle<engine::ui::Button>(AddButton(go, "Down", {0, -50}, {50, 50}));
        picker.NumberLabel = engine::Handle<engine::ui::Text>(Rect(go, "N", {0, 0}, {50, 50}).AddComponent<engine::ui::Text>());
        return picker;
    };
    UIRestrictedInput& numbers = make("Numbers");
    std::vector<int> got;
    // Bounds 1 and 3, starting at 3. A click at a bound keeps the value but still reports it: up
    // gives 3, then down gives 2, 1 and 1. Setting the numbers reports nothing by itself.
    numbers.SetNumbers(1, 3, 3, [&got](int v) { got.push_back(v); });
    numbers.UpButton->Click();
    EXPECT_EQ(numbers.NumberLabel->text(), "3");
    numbers.DownButton->Click();
    numbers.DownButton->Click();
    numbers.DownButton->Click();
    EXPECT_EQ(got, (std::vector<int>{3, 2, 1, 1}));

    UIRestrictedInput& strings = make("Strings");
    got.clear();
    // Strings wrap where numbers stop: down from index 0 goes to 2 ("c"), and up from there
    // returns to 0. The listener gets the index, not the string.
    strings.SetStrings({"a", "b", "c"}, 0, [&got](int v) { got.push_back(v); });
    strings.DownButton->Click();
    EXPECT_EQ(strings.NumberLabel->text(), "c");
    strings.UpButton->Click();
    EXPECT_EQ(got, (std::vector<int>{2, 0}));

    UIRestrictedInput& clamped = make("Clamped");
    clamped.SetStrings({"x", "y"}, 7, {});
    EXPECT_EQ(clamped.NumberLabel->text(), "y") << "a start past the end is clamped";
    UIRestrictedInput& none = make("Empty");
    // got is not cleared first, so the size of 2 checked below is what the strings picker left.
    none.SetStrings({}, 0, [&got](int v) { got.push_back(v); });
    none.UpButton->Click();
    EXPECT_EQ(got.size(), 2u) << "an empty list does nothing";
}

TEST_F(SwitchesTest, StarsLightUpToTheOneEnteredAndTheRestGoOut) {
    engine::GameObject& row = Rect(Panel(), "Stars", {0, 0}, {500, 100});
    std::vector<UIRateStarItem*> stars;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& s = Rect(row, "Star" + std::to_string(i), {float(i * 100 - 200), 0}, {90, 90});
        s.AddComponent<engine::ui::Image>();
        stars.push_back(&s.AddComponent<UIRateStarItem>());
    }
    auto& rate = row.AddComponent<UIRateStar>();
    int chosen = 0;
    rate.OnStart([&chosen](int n) { chosen = n; });
    Step();
    const engine::Vec2 third = ScreenOf(stars[2]->gameObject());
    // Moving the pointer onto a star is enough to choose it, without a press. The number counts
    // from 1, so the third star reports 3.
    input->Enqueue({engine::RawInput::Kind::PointerMove, 0, third});
    Step();
    EXPECT_EQ(chosen, 3);
    // IsDefault means unlit: with 3 chosen, indices 0 to 2 are lit and 3 and 4 are out.
    // UpdateNumber(1) then also puts out stars that were lit.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[static_cast<size_t>(i)]->uIComplex->IsDefault, i >= 3);
    rate.UpdateNumber(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[static_cast<size_t>(i)]->uIComplex->IsDefault, i >= 1);
}

}  // namespace
}  // namespace kestova
