#include <gtest/gtest.h>

#include "framework/MySceneManager.h"
#include "framework/backend/DeviceNotification.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/InboxSeams.h"
#include "social/inbox/LocalMessageHelper.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/social/inbox/InboxFixture.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

class InboxSceneTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        builders[InboxScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, InboxScene::kContent);
            Child(go, InboxScene::kClose).AddComponent<engine::ui::Button>();
        };
        builders[InboxMessageUI::kTemplate] = [this](engine::GameObject& go) {
            go.AddComponent<InboxMessageUI>();
            Child(go, "icon").AddComponent<engine::ui::Image>();
            Child(go, "icon/label").AddComponent<engine::ui::Text>();
            Child(go, "Content/title").AddComponent<engine::ui::Text>();
            Child(go, "Content/desc").AddComponent<engine::ui::Text>();
            Child(go, "buttons");
            Child(go, "targets");
        };
        builders[InboxMessageUI::kAvatarTemplate] = {};
        builders["exclamation_mark_ui"] = {};
        InboxSeams::Get().showAvatar = [this](engine::GameObject&, const CityPlayer& p) { avatars.push_back(p.name); };
        DeviceNotification::Get();
    }
    engine::Transform& Holder(InboxScene& scene) { return *scene.transform().Find(InboxScene::kContent); }
    // "<group>:<title>" of every row, in list order.
    std::vector<std::string> Rows(InboxScene& scene) {
        std::vector<std::string> out;
        for (auto* row : Holder(scene).children()) out.push_back(row->gameObject().name() + ":" + TextOf(row->Find("Content/title")));
        return out;
    }
    static InboxMessageData Titled(const std::string& title, int buttons = 0) {
        InboxMessageData row;
        row.title = title;
        row.message = title + " text";
        if (buttons) row.buttons.emplace(buttons, ButtonConfig{"", "inbox_green_btn", "B", {}, {}, false, false});
        return row;
    }
    std::vector<std::string> avatars;
};

TEST_F(InboxSceneTest, OpeningListsCachedNoticesThenClubThenLocalRowsAndRefreshesRebuildOneGroupOnTop) {
    ServerMessageHelper::Get().SaveMessage({Notice{"p", "a", "Admin", {}, 0, {}, {}, R"({"title":"Hello"})", "NOTICE"}});
    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    auto rows = Rows(*scene);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Server Message:Hello");
    EXPECT_EQ(rows[rows.size() - 1], "Local Message:Version") << "local rows close the list";
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Local Message:Our page"), rows.end());

    struct Step {
        const char* name;
        const char* group;
        std::vector<InboxMessageData> rows;
        bool top;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"an empty source clears only its group", "Local Message", {}, false, {"Server Message:Hello"}},
        {"appended rows keep list order", "Team Message", {Titled("T1"), Titled("T2")}, false,
         {"Server Message:Hello", "Team Message:T1", "Team Message:T2"}},
        {"a group rebuilt on top shows in reverse", "Facebook Message", {Titled("F1"), Titled("F2")}, true,
         {"Facebook Message:F2", "Facebook Message:F1", "Server Message:Hello", "Team Message:T1", "Team Message:T2"}},
        {"a rebuilt group moves to the top", "Team Message", {Titled("T3")}, true,
         {"Team Message:T3", "Facebook Message:F2", "Facebook Message:F1", "Server Message:Hello"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        scene->UpdateMessageUI(s.group, s.rows, s.top);
        EXPECT_EQ(Rows(*scene), s.expected);
    }
}

TEST_F(InboxSceneTest, ARowFillsFromItsRecordAndARefillDropsItsOldButtonsAndAvatars) {
    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    scene->UpdateMessageUI("Local Message", {}, false);
    InboxMessageData full = Titled("Gift", 2);
    full.icon = "inbox_report_icon";
    full.icon_title = "x2";
    full.players.emplace(2);
    (*full.players)[0].name = "Ann";
    (*full.players)[1].name = "Bo";
    (*full.buttons)[1].label = "";
    (*full.buttons)[1].isExclamationMark = true;
    scene->UpdateMessageUI("Team Message", {full}, false);
    engine::Transform* row = Holder(*scene).GetChild(0);
    ASSERT_EQ(row->gameObject().name(), "Team Message");
    EXPECT_EQ(TextOf(row->Find("icon/label")), "x2");
    EXPECT_TRUE(row->Find("Content/title")->gameObject().activeSelf());
    auto* buttons = row->Find("buttons");
    ASSERT_EQ(buttons->childCount(), 2);
    EXPECT_EQ(TextOf(buttons->GetChild(0)->Find("label")), "B");
    EXPECT_EQ(TextOf(buttons->GetChild(1)->Find("label")), "") << "an empty label leaves the template's text";
    EXPECT_EQ(row->Find("targets")->childCount(), 2);
    EXPECT_EQ(avatars, (std::vector<std::string>{"Ann", "Bo"}));

    // icon_sprite wins over icon.
    auto sprite = std::make_shared<engine::Sprite>();
    InboxMessageData bare;
    bare.icon = "inbox_report_icon";
    bare.icon_sprite = sprite;
    auto* widget = row->gameObject().GetComponent<InboxMessageUI>();
    widget->OnStart(bare);
    EXPECT_EQ(row->Find("icon")->gameObject().GetComponent<engine::ui::Image>()->sprite(), sprite);
    EXPECT_FALSE(row->Find("Content/title")->gameObject().activeSelf()) << "empty title hidden";
    EXPECT_FALSE(row->Find("Content/desc")->gameObject().activeSelf()) << "empty text hidden";
    EXPECT_EQ(buttons->childCount(), 0) << "a refill without buttons has none left";
    EXPECT_EQ(row->Find("targets")->childCount(), 0);
}

TEST_F(InboxSceneTest, AButtonThatRemovesItsRowActsOnceHoweverFastItIsPressed) {
    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    int pressed = 0;
    InboxMessageData row = Titled("Once", 1);
    (*row.buttons)[0].onClick = [&](engine::Component* c) {
        ++pressed;
        if (auto* widget = dynamic_cast<InboxMessageUI*>(c)) widget->DestoryUI();
    };
    scene->UpdateMessageUI("Team Message", {row}, true);
    const size_t listed = Rows(*scene).size();
    engine::Transform* made = Holder(*scene).GetChild(0);
    auto* button = made->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>();
    button->Click();
    button->Click();
    EXPECT_EQ(pressed, 1);
    Run(0.1);
    EXPECT_GT(made->localScale().x, 0.f) << "shrinking";
    EXPECT_LT(made->localScale().x, 1.f);
    Run(0.2);
    EXPECT_EQ(Rows(*scene).size(), listed - 1) << "gone; the other rows stay";
}

TEST_F(InboxSceneTest, TheBadgeAddsTheSourcesAndHidesAtZero) {
    auto& badge = World().CreateObject("badge");
    auto& background = Child(badge, "background");
    auto& number = background.AddComponent<TransformNumberUI>();
    (void)number;
    Child(background, "number").AddComponent<engine::ui::Text>();
    badge.AddComponent<InboxNumberUI>();
    EXPECT_FALSE(background.activeSelf()) << "nothing to count";

    bool video = false;
    LocalRowSeams::Get().isInboxVideoAvailable = [&] { return video; };
    auto& notices = ServerMessageHelper::Get();
    Notice unread{"p", "a", "Admin", {}, 0, {}, {}, "{}", "NOTICE"};
    Notice read = unread;
    read.MessageId = "b";
    read.Read = true;
    Notice unread2 = unread;
    unread2.MessageId = "c";
    notices.SaveMessage({unread, read, unread2});
    notices.onChanged.Invoke();
    EXPECT_TRUE(background.activeSelf());
    EXPECT_EQ(TextOf(background.transform().Find("number")), "2");
    video = true;
    LocalMessageHelper::Get().onChanged.Invoke();
    EXPECT_EQ(TextOf(background.transform().Find("number")), "3");

    World().Destroy(badge);
    Run(0.1);
    notices.onChanged.Invoke();  // a destroyed badge is never called
}

}  // namespace
}  // namespace kestova
