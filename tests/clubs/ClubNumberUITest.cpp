// The club button's badge: which asks raise it, where it sits, and a badge made after a list arrived.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "clubs/ClubNumberUI.h"
#include "engine/ui/RectTransform.h"
#include "meta/RoomScene.h"
#include "tests/clubs/ClubFixture.h"
#include "ui/KestovaHelper2.h"

namespace kestova {
namespace {

// Checks when the club button carries an exclamation mark and where it sits. Ask lists are raised
// straight on the client's event, without a server, and the mark is then looked for among the
// button's children. The badge class keeps state shared between its instances, so it is reset both
// before and after a test; otherwise a list from one test could raise the mark in the next.
class ClubNumberUITest : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        ClubNumberUI::ResetForTests();
    }
    void TearDown() override {
        ClubNumberUI::ResetForTests();
        ClubFixture::TearDown();
    }
    engine::GameObject& Button(engine::Transform* parent = nullptr) {
        engine::GameObject& go = world_.world().CreateObject("clan_btn", parent);
        go.AddComponent<engine::ui::RectTransform>();
        return go;
    }
    // Looks at direct children only and gives null when none has the mark's name, so null means no
    // badge is shown.
    static engine::Transform* Badge(engine::GameObject& button) {
        for (engine::Transform* child : button.transform().children())
            if (child->gameObject().name() == KestovaHelper2::ExclamationMark_String) return child;
        return nullptr;
    }
};

TEST_F(ClubNumberUITest, OnlyAnotherMembersOpenAskNotYetGivenToRaisesTheBadge) {
    // The id is saved as already helped before any list arrives; the "already given" case relies
    // on it.
    Saved().SetGroupValue("help", "ids", Json::array({"given"}));
    engine::GameObject& button = Button();
    auto& badge = button.AddComponent<ClubNumberUI>();
    EXPECT_EQ(Badge(button), nullptr);
    struct Case {
        const char* name;
        std::vector<CL::AskForHelp> asks;
        bool shown;
    };
    // The same button goes through all cases in turn. The first three each miss one condition, the
    // fourth meets them all, and the empty list after it must take the mark away again.
    const Case cases[] = {
        {"own ask only", {AskOf("a", Me(), 0)}, false},
        {"another's complete ask", {AskOf("b", "p2", 2)}, false},
        {"already given", {AskOf("given", "p2", 0)}, false},
        {"another's open ask", {AskOf("c", "p2", 1)}, true},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Team().onAskListChanged.Invoke(c.asks);
        world_.RunFrames(1);
        EXPECT_EQ(Badge(button) != nullptr, c.shown);
    }
    EXPECT_EQ(badge.localPosition, (engine::Vec2{150, 75}));
}

TEST_F(ClubNumberUITest, ABadgeMadeAfterAListShowsAtOnceAndSitsLowerUnderTheRoomScreen) {
    Button().AddComponent<ClubNumberUI>();
    // The list is raised before the second button exists, so that button can show the mark only
    // from what was remembered. No frame runs before the check, which makes "at once" literal.
    Team().onAskListChanged.Invoke({AskOf("c", "p2", 0)});
    engine::GameObject& plain = Button();
    plain.AddComponent<ClubNumberUI>();
    EXPECT_NE(Badge(plain), nullptr);
    engine::GameObject& room = world_.world().CreateObject("RoomScene");
    room.AddComponent<RoomScene>();
    // The room screen is the button's grandparent, with LeftBottom in between, so the lower
    // position must not depend on a direct parent.
    engine::GameObject& inRoom = Button(&world_.world().CreateObject("LeftBottom", &room.transform()).transform());
    EXPECT_EQ(inRoom.AddComponent<ClubNumberUI>().localPosition, (engine::Vec2{70, 50}));
}

}  // namespace
}  // namespace kestova
