/*
 * Checks avatar pictures, the avatar editor, the name popup and the rule for typed names, using
 * shipped content and a test back-end. A widget shows a built-in picture directly; for a social id
 * it looks in memory, then in a cache file, then asks the server, with a placeholder during the
 * download. Downloads take real time, so the tests wait with PumpUntil and count the requests that
 * arrived. The editor and popup tests press the buttons, fill the fields and send the keys a
 * player would, then compare the live game data with what was stored.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "social/players/AvatarScene.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "social/players/PlayerName.h"
#include "social/players/StartUpHooks.h"
#include "tests/social/players/SocialContentFixture.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

// A shipped picture that really decodes, read in binary mode so that no byte is translated. It
// also serves as the picture of other ids, since the tests need only something decodable.
std::string PictureBytes() {
    std::ifstream in(ContentAssets::DefaultContentDir() / "simulated" / "100001.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AvatarTest : public SocialContentFixture {
protected:
    void SetUp() override {
        SocialContentFixture::SetUp();
        // The map is static, so it is shared by all widgets and outlives a test. A picture left in
        // it would hide the download that the next test waits for.
        PlayerAvatarUI::PlayerAvatars.clear();
    }
    void TearDown() override {
        PlayerAvatarUI::PlayerAvatars.clear();
        SocialContentFixture::TearDown();
    }
    // Each call makes another object from the editor's item template and leaves the earlier ones
    // alive, so several widgets can show the same player side by side.
    PlayerAvatarUI& Widget() {
        engine::GameObject* item = PrefabSource::Create(AvatarScene::kItemTemplate);
        EXPECT_NE(item, nullptr);
        return item->AddComponent<PlayerAvatarUI>();
    }
    // Gives the address of the sprite, or null if the image has none. Tests compare addresses, so
    // a match means the very same asset and not one that looks alike.
    static engine::Sprite* Shown(PlayerAvatarUI& w) {
        auto* image = w.transform().Find("_background/avatar")->gameObject().GetComponent<engine::ui::Image>();
        return image->sprite().get();
    }
    static CityPlayer Record(std::string socialId, int platform, std::string avatar) {
        CityPlayer p;
        p.socialId = std::move(socialId);
        p.socialPlatform = platform;
        p.avatar = std::move(avatar);
        return p;
    }
    static std::string PicturePath(const std::string& id) { return "/social/" + id + "/picture"; }
    // The file name is derived from the picture's address and not directly from the id.
    std::filesystem::path CacheOf(const std::string& id) {
        return *engine::Folders::Instance().InPersistentData(
            PlayerAvatarUI::CacheFileName(PlayerAvatarUI::PictureAddress(id)));
    }
};

// A built-in name wins over a social id, and whatever is not recognised falls back to the default.
// Being shipped is not enough: Avatars/facebook.png is an asset but not a choice of avatar.
TEST_F(AvatarTest, BuiltInNamesWinAndAnythingElseShowsTheDefault) {
    struct Case {
        const char* name;
        CityPlayer player;
        const char* shown;
    };
    const Case cases[] = {
        {"named beats a social id", Record("100001", 1, "Avatars/5.png"), "Avatars/5.png"},
        {"guest without a name", Record("", 0, ""), PlayerAvatarUI::kDefault},
        {"unknown name", Record("", 0, "Avatars/99.png"), PlayerAvatarUI::kDefault},
        {"another shipped asset", Record("", 0, "Avatars/facebook.png"), PlayerAvatarUI::kDefault},
        {"a path", Record("", 0, "../../secret.png"), PlayerAvatarUI::kDefault},
        {"social id not digits", Record("abc", 1, ""), PlayerAvatarUI::kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a missing asset and an empty image would both be null and the comparison
        // below would pass.
        ASSERT_NE(FindUiSprite(c.shown), nullptr);
        auto& w = Widget();
        w.UpdatePlayer(&c.player);
        EXPECT_EQ(Shown(w), FindUiSprite(c.shown).get());
    }
    // If both names led to one sprite, the cases above could not tell a built-in picture from the
    // default.
    EXPECT_NE(FindUiSprite("Avatars/5.png"), FindUiSprite(PlayerAvatarUI::kDefault));
    auto& w = Widget();
    w.UpdatePlayer(nullptr);
    EXPECT_EQ(Shown(w), FindUiSprite(PlayerAvatarUI::kDefault).get());
    world_.RunFrames(3);
    // The first case carried social id 100001, so this shows that a built-in name also prevents
    // the download.
    EXPECT_TRUE(server_.ReceivedOn(PicturePath("100001")).empty());
}

TEST_F(AvatarTest, SocialPicturesAreDownloadedOnceCachedAndABrokenCacheIsFetchedAgain) {
    server_.Serve(PicturePath("100001"), PictureBytes());
    const CityPlayer player = Record("100001", 1, "");
    auto& first = Widget();
    first.UpdatePlayer(&player);
    ASSERT_NE(FindUiSprite(PlayerAvatarUI::kPlaceholder), nullptr);
    // No frame has run yet, so the placeholder is set by UpdatePlayer itself.
    EXPECT_EQ(Shown(first), FindUiSprite(PlayerAvatarUI::kPlaceholder).get());
    // Uses count because operator[] would add an empty entry and end the wait at once.
    ASSERT_TRUE(PumpUntil([&] { return PlayerAvatarUI::PlayerAvatars.count("100001") > 0; }));
    EXPECT_EQ(Shown(first), PlayerAvatarUI::PlayerAvatars["100001"].get());
    EXPECT_TRUE(std::filesystem::exists(CacheOf("100001")));
    EXPECT_EQ(server_.ReceivedOn(PicturePath("100001")).size(), 1u);

    // From memory, then from the cache file: no new request.
    auto& second = Widget();
    second.UpdatePlayer(&player);
    // Read without running a frame: a picture held in memory is shown immediately.
    EXPECT_EQ(Shown(second), PlayerAvatarUI::PlayerAvatars["100001"].get());
    // With the memory emptied, only the cache file can supply the third widget, and the request
    // count stays at one.
    PlayerAvatarUI::PlayerAvatars.clear();
    auto& third = Widget();
    third.UpdatePlayer(&player);
    ASSERT_TRUE(PumpUntil([&] { return PlayerAvatarUI::PlayerAvatars.count("100001") > 0; }));
    EXPECT_EQ(server_.ReceivedOn(PicturePath("100001")).size(), 1u);

    // A cache that does not decode is deleted and fetched again; the placeholder stays meanwhile.
    PlayerAvatarUI::PlayerAvatars.clear();
    std::ofstream(CacheOf("100001"), std::ios::binary) << "not a picture";
    // Slow enough that the refetch cannot land inside the two frames that look for the placeholder.
    server_.Script(PicturePath("100001"), Reply::Slow(std::chrono::milliseconds(400), PictureBytes()));
    auto& fourth = Widget();
    fourth.UpdatePlayer(&player);
    world_.RunFrames(2);
    EXPECT_EQ(Shown(fourth), FindUiSprite(PlayerAvatarUI::kPlaceholder).get());
    ASSERT_TRUE(PumpUntil([&] { return PlayerAvatarUI::PlayerAvatars.count("100001") > 0; }));
    // One request from the first download and one to replace the broken cache.
    EXPECT_EQ(server_.ReceivedOn(PicturePath("100001")).size(), 2u);
    EXPECT_NE(Shown(fourth), FindUiSprite(PlayerAvatarUI::kPlaceholder).get());
}

// The reply for the first player is still on its way when the widget is given the second. When it
// lands it must not replace the picture now showing.
TEST_F(AvatarTest, ARepointedWidgetNeverShowsTheFirstPicture) {
    server_.Script(PicturePath("100002"), Reply::Slow(std::chrono::milliseconds(300), PictureBytes()));
    const CityPlayer social = Record("100002", 1, "");
    const CityPlayer named = Record("", 0, "Avatars/7.png");
    auto& w = Widget();
    w.UpdatePlayer(&social);
    // Gives the download time to start before the widget is given another player.
    world_.RunFrames(2);
    w.UpdatePlayer(&named);
    // Makes sure the request was really sent; otherwise there would be no late reply and the test
    // would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return !server_.ReceivedOn(PicturePath("100002")).empty(); }));
    // Twice the 300 ms that the reply is held back, so it has had time to arrive. PumpUntil serves
    // only as a timed wait here, so its result is not used.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(Shown(w), FindUiSprite("Avatars/7.png").get());
}

// The scripted replies alternate, starting with a 404 and then bytes that do not decode, so three
// tries meet both kinds of failure.
TEST_F(AvatarTest, FailedDownloadsAreRetriedEveryTwoSecondsWhileTheWidgetLives) {
    // Errors and bytes that are no picture alike: the placeholder stays and the download is tried again.
    for (int i = 0; i < 20; ++i)
        server_.Script(PicturePath("100003"), i % 2 ? Reply::Bytes("not a picture") : Reply::Status(404));
    const CityPlayer player = Record("100003", 1, "");
    auto& w = Widget();
    w.UpdatePlayer(&player);
    ASSERT_TRUE(PumpUntil([&] { return server_.ReceivedOn(PicturePath("100003")).size() == 1; }));
    // After 1.5 seconds the count must not have moved; another 0.6 makes 2.1, just past the delay
    // of two seconds. Each round ends when its request arrives, so the next is timed from there.
    for (int tries = 2; tries <= 3; ++tries) {
        Seconds(1.5);
        EXPECT_EQ(server_.ReceivedOn(PicturePath("100003")).size(), size_t(tries - 1));
        Seconds(0.6);
        ASSERT_TRUE(PumpUntil([&] { return server_.ReceivedOn(PicturePath("100003")).size() == size_t(tries); }));
    }
    EXPECT_EQ(Shown(w), FindUiSprite(PlayerAvatarUI::kPlaceholder).get());
    World().Destroy(w.gameObject());
    // Long enough for about three more tries, so a count still at 3 shows that the retries ended
    // with the widget.
    Seconds(6);
    EXPECT_EQ(server_.ReceivedOn(PicturePath("100003")).size(), 3u);
}

class AvatarEditorTest : public AvatarTest {
protected:
    // Opens the editor through the scene manager, starts it by hand and runs half a second, so
    // that a test begins with the scene in place.
    AvatarScene& Open() {
        auto* editor = MySceneManager::GetDefault().Popup<AvatarScene>(AvatarScene::kTemplate);
        EXPECT_NE(editor, nullptr);
        editor->OnStart(nullptr);
        Seconds(0.5);
        return *editor;
    }
    // Gives the marked item's position counted from 1, to match the table. It returns "none" if
    // nothing is marked and "?" if the marked object is not in the list.
    static std::string Marked(AvatarScene& e) {
        auto* item = e.selected();
        if (!item) return "none";
        auto* list = e.transform().Find(AvatarScene::kList);
        for (int i = 0; i < list->childCount(); ++i)
            if (&list->GetChild(i)->gameObject() == item) return std::to_string(i + 1);
        return "?";
    }
};

// No saved value and a saved empty string mean different things. With none, the mark falls on item
// 1, or on the social item when signed in. An empty string means the social picture was picked, so
// signed out there is nothing to mark.
TEST_F(AvatarEditorTest, TheMarkedItemFollowsTheSavedAvatarAndTheSignIn) {
    InitNetwork();
    struct Case {
        const char* name;
        bool signedIn;
        Json saved;
        const char* marked;  // 1..17, 18 the social item
    };
    const Case cases[] = {
        {"nothing picked, signed out", false, Json(), "1"},
        {"nothing picked, signed in", true, Json(), "18"},
        {"picked 5", true, "Avatars/5.png", "5"},
        {"social picked", true, "", "18"},
        {"social picked, signed out", false, "", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign-in carries over from the case before, so it is changed only where this case
        // needs the other state.
        if (c.signedIn && !MySocialHelper::IsLogin()) SignIn("100001");
        if (!c.signedIn && MySocialHelper::IsLogin()) MySocialHelper::Logout(SocialPlatform::Facebook);
        if (c.saved.is_null()) GameDataHelper::Get().ClearValue("player", "avatar");
        else GameDataHelper::Get().SetGroupValue("player", "avatar", c.saved);
        auto& e = Open();
        EXPECT_EQ(Marked(e), c.marked);
        MySceneManager::GetDefault().Close(&e);
        Seconds(0.5);
    }
}

TEST_F(AvatarEditorTest, PicksAreSavedAtOnceAndTheSocialItemTappedAgainDoesNothing) {
    InitNetwork();
    SignIn("100001");
    GameDataHelper::Get().SetGroupValue("player", "avatar", "Avatars/2.png");
    auto& e = Open();
    auto* list = e.transform().Find(AvatarScene::kList);
    ASSERT_EQ(list->childCount(), 18);
    // Children count from 0 and picture names from 1, so child 8 is Avatars/9.png.
    list->GetChild(8)->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(Marked(e), "9");
    // Child 1 belongs to Avatars/2.png, the avatar saved before, and must lose its mark.
    EXPECT_FALSE(list->GetChild(1)->Find("gougou")->gameObject().activeSelf());
    // Parses the stored text anew on each call, so a value that was set but not saved does not
    // appear.
    const auto stored = [] { return GameDataHelper(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData)); };
    EXPECT_EQ(stored().GetGroupValue("player", "avatar", Json()), "Avatars/9.png");
    auto* current = e.transform().Find(AvatarScene::kCurrent)->gameObject().GetComponent<PlayerAvatarUI>();
    EXPECT_EQ(Shown(*current), FindUiSprite("Avatars/9.png").get());

    auto* social = list->GetChild(17)->gameObject().GetComponent<engine::ui::Button>();
    social->Click();
    EXPECT_EQ(Marked(e), "18");
    // Picking the social picture is stored as an empty string, not as a missing value.
    EXPECT_EQ(stored().GetGroupValue("player", "avatar", Json()), "");
    // Already the social picture: neither saved nor redrawn.
    GameDataHelper::Get().SetGroupValue("player", "name", "unsaved");
    // A redraw would fill the image again, and a save would carry the name set above into the
    // store. Together they expose either effect of the second tap.
    current->transform().Find("_background/avatar")->gameObject().GetComponent<engine::ui::Image>()->SetSprite(nullptr);
    social->Click();
    EXPECT_EQ(stored().GetGroupValue("player", "name", Json()), Json());
    EXPECT_EQ(Shown(*current), nullptr);

    // Done closes the editor, reports name and avatar to the club service, then runs the follow-up.
    std::vector<std::string> reported;
    StartUpHooks::Get().profile = [&](const std::string& name, const std::string& avatar) {
        reported = {name, avatar};
    };
    e.transform().Find(AvatarScene::kDone)->gameObject().GetComponent<engine::ui::Button>()->Click();
    Seconds(1);
    EXPECT_EQ(World().FindFirst<AvatarScene>(), nullptr);
    // The report uses the live data, so it includes the name that was not saved when it was set.
    // The empty avatar is the social choice.
    EXPECT_EQ(reported, (std::vector<std::string>{"unsaved", ""}));
}

TEST_F(AvatarEditorTest, TypedNamesFollowTheNameRuleAndAnEmptyOneKeepsTheOldName) {
    InitNetwork();
    GameDataHelper::Get().SetGroupValue("player", "name", "Ann");
    auto& e = Open();
    auto* input = e.transform().Find(AvatarScene::kInput)->gameObject().GetComponent<engine::ui::InputField>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), "Ann");
    struct Case {
        std::string typed, stored, shown;
    };
    // Blank input cleans to nothing and leaves Ann in place. The line break inside "Bo\nb" is
    // removed, and 30 letters are cut to 24.
    const Case cases[] = {
        {"", "Ann", "Ann"},
        {"   \t", "Ann", "Ann"},
        {"  Bo\nb  ", "Bob", "Bob"},
        {std::string(30, 'z'), std::string(24, 'z'), std::string(24, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        input->SetText(c.typed);
        // The name is taken over when editing ends, so the event is raised by hand with the
        // field's current text.
        input->onEndEdit().Invoke(input->text());
        EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), c.stored);
        EXPECT_EQ(input->text(), c.shown);
    }
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData).find("zzzz"), std::string::npos) << "not saved";
}

TEST_F(AvatarEditorTest, TheNamePopupCannotBeConfirmedWhileTheCleanedNameIsEmpty) {
    auto* popup = MySceneManager::GetFront().Popup<PlayerNameScene>(PlayerNameScene::kTemplate);
    ASSERT_NE(popup, nullptr);
    Seconds(0.5);
    auto* input = popup->transform().Find(PlayerNameScene::kInput)->gameObject().GetComponent<engine::ui::InputField>();
    auto* button = popup->transform().Find(PlayerNameScene::kButton)->gameObject().GetComponent<engine::ui::Button>();
    // The field starts empty, so the popup opens with its button disabled.
    EXPECT_FALSE(button->IsInteractable());
    for (const char* typed : {"A", " ", "\t\n", "  Mira  "}) {
        SCOPED_TRACE(typed);
        input->SetText(typed);
        // The expected state comes from PlayerName::Clean, which ties the button to the same rule
        // that cleans the name.
        EXPECT_EQ(button->IsInteractable(), !PlayerName::Clean(typed).empty());
    }
    // The loop ended on a usable name, so this must switch the button off again. The click that
    // follows may neither close the popup nor set a name.
    input->SetText("\t");
    button->Click();
    Seconds(0.5);
    EXPECT_NE(World().FindFirst<PlayerNameScene>(), nullptr);
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), Json());
    input->SetText("  Mira  ");
    button->Click();
    Seconds(1);
    EXPECT_EQ(World().FindFirst<PlayerNameScene>(), nullptr);
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), "Mira");
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData).find("Mira"), std::string::npos) << "not saved";
}

TEST_F(AvatarEditorTest, TheNamePopupTakesTheFirstKeysTypedAndEnterContinues) {
    engine::ui::EventSystem* es = engine::ui::EventSystem::Find(World());
    if (!es) es = &World().CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
    ASSERT_NE(MySceneManager::GetFront().Popup<PlayerNameScene>(PlayerNameScene::kTemplate), nullptr);
    // Gives the popup a frame to take the keyboard before the first key arrives.
    world_.RunFrames(1);
    // Keys as the platform delivers them: to whatever holds the keyboard, with no tap on the field first.
    es->TextInput("Mira");
    // Submit does the work of the button: it sets the typed name and closes the popup.
    es->Key(engine::ui::UiKey::Submit);
    Seconds(1);
    EXPECT_EQ(World().FindFirst<PlayerNameScene>(), nullptr);
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), "Mira");
}

TEST(PlayerNameTest, TypedNamesAreTrimmedCleanedAndCut) {
    struct Case {
        std::string typed, cleaned;
    };
    // Control characters are removed even inside a name, and bytes that are not valid UTF-8 are
    // dropped, so thirty lone lead bytes leave nothing. With 23 letters, a space and a "b", the
    // cut at 24 characters leaves a space at the end, which must still be trimmed, giving 23.
    const Case cases[] = {
        {"  Ann  ", "Ann"},
        {"A\tn\nn\x7f", "Ann"},
        {"", ""},
        {" \t ", ""},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
        {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"},
        {"ab\xff\xfe", "ab"},
        {std::string(23, 'a') + " b", std::string(23, 'a')},
        {std::string(30, '\xe2') , ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PlayerName::Clean(c.typed), c.cleaned);
    }
    // Characters, not bytes: 24 two-byte letters stay whole.
    std::string wide;
    // Thirty letters take 60 bytes. Cutting at 24 characters leaves 48 bytes, where cutting at 24
    // bytes would leave only 12 letters.
    for (int i = 0; i < 30; ++i) wide += "\xc3\xa9";
    EXPECT_EQ(PlayerName::Clean(wide).size(), 48u);
}

}  // namespace
}  // namespace kestova
