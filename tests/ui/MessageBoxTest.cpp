/*
 * Opens the message box as a popup on the default scene manager, fills it through one of the
 * OnStart forms and checks what a player would see and what the callback receives. A test pushes
 * any screens it needs, opens the box, starts it, lets time run, then clicks buttons found by
 * their path or sends the back key. The manager's stack is shared by the helpers and the tests, so
 * its scene count shows whether a press closed too much or too little.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/Text.h"
#include "framework/SceneEffects.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

class MessageBoxTest : public testing::ToolkitFixture {
protected:
    // Pushes a new box on top of whatever the default manager holds, so calling it twice in one
    // test gives two stacked boxes. The box still has no title, text or buttons from the test
    // until one of the OnStart forms is called on it.
    MessageBoxScene& Open() {
        auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                          &SceneEffects::ScaleFadeInEffect);
        EXPECT_NE(box, nullptr);
        return *box;
    }
    engine::Transform* Child(MessageBoxScene& box, const char* path) { return box.transform().Find(path); }
    std::string TextAt(engine::Transform& t) {
        auto* text = t.gameObject().GetComponentInChildren<engine::ui::Text>(true);
        return text ? text->text() : "<none>";
    }
    // Looks at direct children and keeps their sibling order, which is what gives indexes such as
    // buttons[0] their meaning. An unknown path and a holder without buttons both give an empty
    // list.
    std::vector<engine::ui::Button*> ButtonsIn(MessageBoxScene& box, const char* path) {
        std::vector<engine::ui::Button*> out;
        if (engine::Transform* holder = Child(box, path))
            for (engine::Transform* c : holder->children())
                if (auto* b = c->gameObject().GetComponent<engine::ui::Button>()) out.push_back(b);
        return out;
    }
    // Takes no box: the manager decides what to close from its own stack, which is why a second
    // answer could reach the scene underneath.
    void Close() { MySceneManager::GetDefault().Close(&SceneEffects::ScaleFadeOutEffect); }
};

// Which control answers: a button by its place among the box's buttons, or the back key.
struct AnswerCase {
    const char* name;
    int form;       // 2, 3 or 4
    int pressed;    // index into the buttons of "buttons" then "RIGHT_TOP"; -1 the back key
    std::optional<bool> answer;  // form 2 answers without a value
};

// ToolkitFixture already brings the test base class, so the parameter comes from
// WithParamInterface, which adds GetParam without a second test base.
class MessageBoxAnswers : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

// Runs one AnswerCase: the form picks the OnStart overload, pressed picks the control, and answer
// gives the one entry that must end up in the list.
TEST_P(MessageBoxAnswers, EachFormAnswersByButtonAndBackKey) {
    ASSERT_TRUE(contentLoaded);
    const AnswerCase& c = GetParam();
    MySceneManager::GetDefault().Navigation<BaseScene>(MakeScreen("Screen"));
    MessageBoxScene& box = Open();
    // A list rather than a flag, so a press that answers twice fails as surely as one that doesn't
    // answer.
    std::vector<std::string> answers;
    auto record = [&answers](bool v) { answers.push_back(v ? "true" : "false"); };
    if (c.form == 2) box.OnStart("Title", "Message", "Fine", [&answers] { answers.push_back("done"); });
    if (c.form == 3) box.OnStart("Title", "Message", "Buy", std::function<void(bool)>(record));
    if (c.form == 4) box.OnStart("Title", "Message", "Yes", "No", record);
    // Lets the opening effect play before a control is used.
    RunSeconds(0.6);

    std::vector<engine::ui::Button*> buttons = ButtonsIn(box, MessageBoxScene::kButtons);
    // The corner button comes after the others. In form 3 the labelled button is therefore 0 and
    // the close button 1, while in form 4 both places are taken by Yes and No.
    for (auto* b : ButtonsIn(box, MessageBoxScene::kRightTop)) buttons.push_back(b);
    const size_t expected = c.form == 2 ? 1 : 2;
    // An assertion that stops the test, because the indexing below needs this many buttons.
    ASSERT_EQ(buttons.size(), expected);
    if (c.form == 4) {
        EXPECT_EQ(TextAt(buttons[0]->transform()), "Yes");
        EXPECT_TRUE(buttons[0]->gameObject().name().starts_with("btn_popup_cancel")) << "yes wears the cancel style";
        EXPECT_EQ(TextAt(buttons[1]->transform()), "No");
    }
    if (c.form == 3) {
        EXPECT_EQ(TextAt(buttons[1]->transform()), "") << "the close button's text is emptied";
    }

    if (c.pressed < 0) {
        BackKey();
    } else {
        buttons[static_cast<size_t>(c.pressed)]->Click();
    }
    // An empty optional means the callback had no argument. For OneLabelClose, pressed is 1 and
    // answer is false, so the list must be exactly {"false"}.
    const std::string want = !c.answer ? "done" : (*c.answer ? "true" : "false");
    EXPECT_EQ(answers, std::vector<std::string>{want});
    // The two scenes are the plain screen and the box. The callbacks here just record, so nothing
    // has asked for a close.
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 2) << "the box never closes itself";
}

// The name of each case becomes the end of its test's name, so GoogleTest needs it to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Forms, MessageBoxAnswers,
                         ::testing::Values(AnswerCase{"NoticeButton", 2, 0, std::nullopt},
                                           AnswerCase{"NoticeBack", 2, -1, std::nullopt},
                                           AnswerCase{"OneLabelButton", 3, 0, true},
                                           AnswerCase{"OneLabelClose", 3, 1, false},
                                           AnswerCase{"OneLabelBack", 3, -1, false},
                                           AnswerCase{"QuestionYes", 4, 0, true},
                                           AnswerCase{"QuestionNo", 4, 1, false},
                                           AnswerCase{"QuestionBack", 4, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, TheGeneralFormPlacesButtonsThenItemsAndSkipsWhatIsMissing) {
    ASSERT_TRUE(contentLoaded);
    MessageBoxScene& box = Open();
    // Both lists may be null, and the box must still show its title.
    box.OnStart("Only a title", "", nullptr, nullptr, false);
    EXPECT_EQ(TextAt(*Child(box, MessageBoxScene::kTitle)), "Only a title");
    EXPECT_FALSE(Child(box, MessageBoxScene::kDesc)->gameObject().activeSelf()) << "no message, no text";
    EXPECT_TRUE(ButtonsIn(box, MessageBoxScene::kButtons).empty());

    MessageBoxScene& second = Open();
    engine::Component* pressed = nullptr;
    std::vector<ButtonConfig> buttons(3);
    // The offset is read back below as the button's local x of 10.
    buttons[0] = {MessageBoxScene::kButtons, MessageBoxScene::kOk, "A", [&](engine::Component* b) { pressed = b; },
                  {10, 0, 0}, false, false};
    // This entry has a good template but an unknown holder, and the next has a good holder but an
    // unknown template. Each is wrong in one way, so a single surviving button proves both are
    // skipped.
    buttons[1] = {"Canvas/CommonPopup/bg/nowhere", MessageBoxScene::kOk, "lost", {}, {}, false, false};
    buttons[2] = {MessageBoxScene::kButtons, "no_such_button.prefab", "x", {}, {}, false, false};
    std::vector<PrefabConfig> prefabs(1);
    prefabs[0] = {MessageBoxScene::kContent, "ui_loading", std::any(3), {0, 5, 0}};
    // Something added after the content container in the template.
    engine::Transform* bg = Child(second, "Canvas/CommonPopup/bg");
    // Without this later sibling, content could be last already and the final check would pass
    // even if nothing had been moved.
    Rect(bg->gameObject(), "late", {0, 0}, {10, 10});
    second.OnStart("T", "M", &buttons, &prefabs, true);
    std::vector<engine::ui::Button*> made = ButtonsIn(second, MessageBoxScene::kButtons);
    ASSERT_EQ(made.size(), 1u) << "a missing path and a missing template are skipped";
    EXPECT_EQ(made[0]->transform().localPosition().x, 10);
    made[0]->Click();
    EXPECT_EQ(pressed, made[0]) << "the action is given the pressed button";
    engine::Transform* content = Child(second, MessageBoxScene::kContent);
    EXPECT_EQ(content->childCount(), 1);
    EXPECT_EQ(content->GetChild(0)->localPosition().y, 5);
    EXPECT_EQ(bg->GetChild(bg->childCount() - 1), content) << "content moved last";
}

// The two clicks come with no step between them, so the second arrives while the first one's close
// is still under way. If it also answered, its Close could take the shop: three scenes must become
// two, not one.
TEST_F(MessageBoxTest, TwoPressesInOneFrameCloseOnlyTheBox) {
    ASSERT_TRUE(contentLoaded);
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<BaseScene>(MakeScreen("Screen"));
    stack.Popup<BaseScene>(MakeScreen("Shop"));
    MessageBoxScene& box = Open();
    int answers = 0;
    box.OnStart("Quit?", "", "Yes", "No", [&](bool) {
        ++answers;
        Close();
    });
    RunSeconds(0.6);
    std::vector<engine::ui::Button*> buttons = ButtonsIn(box, MessageBoxScene::kButtons);
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->Click();
    buttons[1]->Click();
    // Gives the closing time to finish before the scenes are counted.
    RunSeconds(1);
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(stack.SceneCount(), 2) << "the shop under the box stays";
    EXPECT_EQ(stack.GetTopScene()->gameObject().name(), "Shop");
}

}  // namespace
}  // namespace kestova
