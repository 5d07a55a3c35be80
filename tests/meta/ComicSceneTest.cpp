/*
 * Plays the shipped comic from its first monologue line to its end callback and checks the stage,
 * panels, texts and skip button along the way. The comic moves through monologues, dialogs, the
 * name popup, a greeting and then done, and a skip leaves the current part at once. The helpers
 * find parts by path under the open comic and advance the fixed-step clock by amounts tied to its
 * fades and typing. The fixture counts the end callbacks, because the comic must finish exactly
 * once whether it is played, skipped or incomplete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "meta/ComicScene.h"
#include "meta/MetaHooks.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/meta/ShippedContentFixture.h"
#include "tests/support/ImageCompare.h"

namespace kestova {
namespace {

// One line's full slot: 0.2 s in, 2 s held and 0.2 s out make 2.4 s. The timing checks step by
// this amount so that they meet each line at the same phase.
constexpr double kLine = ComicScene::kLineIn + ComicScene::kLineHold + ComicScene::kLineOut;

// The shipped comic on the fixed-step clock; the name popup is a plain screen here, which the test closes
// as the players' popup does once a name is typed.
class ComicSceneTest : public testing::ShippedContentTest {
protected:
    void SetUp() override {
        ShippedContentTest::SetUp();
        // The comic's own bundle and the tutorials' one with the dialog templates.
        LoadFolder("moive.assetbundle");
        // The level bundle may already have been loaded, so it is loaded only when absent.
        if (!LoaderHelper::IsBundleLoaded("level.assetbundle")) LoadFolder("level");
        // Puts a bare screen under the name popup's prefab path, so the comic can open it by its
        // usual route while the test decides when it closes.
        engine::AssetBundles::Instance().LoadFromMemory(
            testing::BundleBytes("name.assetbundle",
                                 {{"scenes/playernamescene.prefab",
                                   R"({"name": "PlayerNameScene", "components": [{"type": "BaseScene"}],
                                       "children": []})"}}),
            "name.assetbundle");
        // Reads the member when the comic asks, not now, so a test may change the name before the
        // greeting.
        MetaHooks::Get().playerName = [this] { return name; };
        texts = LocalizationHelper::Get(std::vector<std::string>{ComicScene::kBundle});
    }
    // The expectation only records a failure and the null is still returned, so callers assert on
    // the result before using the comic.
    ComicScene* Open() {
        comic = MySceneManager::GetDefault().Popup<ComicScene>(ComicScene::kPrefab);
        EXPECT_NE(comic, nullptr);
        return comic;
    }
    // The end callback adds to a counter instead of setting a flag, so a second call shows up. The
    // counter is not reset here; a test that starts several comics has to do that itself.
    void Start() {
        ASSERT_NE(Open(), nullptr);
        comic->OnStart([this] { ++done; });
    }
    // Lines are separated by '#', so two separators mean three lines, and a text with none is a
    // single line.
    int Lines(const std::string& key) const {
        const std::string text = texts->GetString(key);
        return 1 + static_cast<int>(std::count(text.begin(), text.end(), '#'));
    }
    // The lines of all three monologues play one after another, and the 2 s added cover the two
    // pauses between them. With two lines in each, that would be 6 × 2.4 + 2 = 16.4 s.
    double MonologueSeconds() const {
        return (Lines("message_monologue_1") + Lines("message_monologue_2") + Lines("message_monologue_3")) * kLine + 2;
    }
    engine::GameObject* Child(const char* path) const {
        engine::Transform* t = comic->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // False both for a hidden part and for a missing one. Only the part's own flag is read, so a
    // hidden parent does not count.
    bool Shown(const char* path) const { return Child(path) && Child(path)->activeSelf(); }
    // Needs an existing part with a graphic; unlike Shown, it does not check for null.
    float Alpha(const char* path) const { return Child(path)->GetComponent<engine::ui::Graphic>()->color().a; }
    std::string Message() const { return Child(ComicScene::kMessage)->GetComponent<engine::ui::Text>()->text(); }
    // The open dialog holder: a child of the screen named after its template.
    engine::GameObject* Dialog() const {
        for (engine::Transform* child : comic->transform().children())
            if (child->gameObject().name().find("_super_dialog") != std::string::npos) return &child->gameObject();
        return nullptr;
    }
    // A part of the open dialog: the holder's child whose name starts with `child` (made ones carry
    // "(Clone)"), then `path` inside it.
    engine::Transform* DialogPart(const std::string& child, const char* path) const {
        engine::GameObject* d = Dialog();
        if (!d) return nullptr;
        for (engine::Transform* t : d->transform().children())
            if (t->gameObject().name().starts_with(child)) return t->Find(path);
        return nullptr;
    }
    std::string DialogText() const {
        engine::GameObject* d = Dialog();
        // Inside the holder sits a child whose name begins with the holder's own name, so that
        // name serves as the prefix to search for.
        engine::Transform* label = d ? DialogPart(d->name(), "safe_area/background/background/message") : nullptr;
        return label ? label->gameObject().GetComponent<engine::ui::Text>()->text() : "";
    }
    // Waits for the text to type out, then taps anywhere to go on.
    void Read() {
        // A tap before the text has typed out might not go on to the next dialog, so the wait
        // comes first.
        Run(1.6);
        ASSERT_NE(Dialog(), nullptr) << "no dialog to read";
        engine::Transform* full = DialogPart("full_button", "background");
        ASSERT_NE(full, nullptr);
        full->gameObject().GetComponent<engine::ui::Button>()->Click();
        Run(0.1);
    }
    // Acts on whichever part is playing: straight after Start the first call ends the monologues
    // and the second ends the dialogs. The button is fetched anew each time because each part
    // brings its own.
    void Skip() {
        engine::ui::Button* skip = comic->SkipButton();
        ASSERT_NE(skip, nullptr) << "no skip button";
        skip->Click();
        Run(0.1);
    }
    // The name popup lives in the front scene manager, while the comic is opened in the default
    // one, so closing one leaves the other alone.
    BaseScene* NamePopup() { return MySceneManager::GetFront().GetTopScene(); }
    void TypeName() {
        ASSERT_NE(NamePopup(), nullptr) << "the name popup is not open";
        MySceneManager::GetFront().Close(NamePopup());
        Run(0.5);
    }

    std::string name = "Anna Lee";
    std::shared_ptr<LocalizationHelper> texts;
    ComicScene* comic = nullptr;
    int done = 0;
};

TEST_F(ComicSceneTest, EveryTextOfTheComicIsInItsTable) {
    for (const char* key : {"message_monologue_1", "message_monologue_2", "message_monologue_3", "message_milanda_1",
                            "message_milanda_2", "message_milanda_4", "message_milanda_5", "message_jack_1",
                            "message_jack_2", "message_peter_1", "message_peter_2"})
        EXPECT_TRUE(texts->Find(key)) << key;
}

TEST_F(ComicSceneTest, EachMonologueLineFadesInHoldsAndFadesOutThenTheDialogsStart) {
    Start();
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Monologues);
    EXPECT_TRUE(Shown(ComicScene::kComic1));
    for (const char* hidden : {ComicScene::kComic2, ComicScene::kComic3, ComicScene::kComic6, ComicScene::kComic11})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    // Every line of the first monologue: in by 0.2 s, held to 2.2 s, gone at 2.4 s.
    const std::string first = texts->GetString("message_monologue_1");
    const int lines = Lines("message_monologue_1");
    ASSERT_GE(lines, 2) << "the first monologue should have more than one line";
    double t = 0;
    for (int i = 0; i < lines; ++i) {
        // The first step lands 0.3 s in, just past the fade, and each later step adds a whole
        // slot. The samples fall at 0.3 s, 2.7 s and so on, all within a hold.
        Run(i == 0 ? 0.3 : kLine);
        t += i == 0 ? 0.3 : kLine;
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_NEAR(Alpha(ComicScene::kMessage), 1.0, 0.02);
        EXPECT_NE(first.find(Message()), std::string::npos);
        EXPECT_EQ(Message().find('#'), std::string::npos);
    }
    // From 0.3 s into the last slot to 0.05 s after its end. For two lines that is 2.7 + 2.15 =
    // 4.85 s, against a fade that ends at 4.8 s.
    Run(kLine - 0.3 + 0.05);
    t += kLine - 0.3 + 0.05;
    EXPECT_NEAR(Alpha(ComicScene::kMessage), 0.0, 0.01) << "the last line faded out";
    EXPECT_NEAR(Alpha(ComicScene::kComic1), 1.0, 0.01) << "the first panel faded in";
    // Just before and just after the three monologues with their two pauses.
    Run(MonologueSeconds() - t - 0.1);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Monologues);
    EXPECT_TRUE(Shown(ComicScene::kComic3));
    EXPECT_FALSE(Shown(ComicScene::kComic1)) << "the third monologue hides the first panel";
    // The clock stood 0.1 s before the computed end, so this step crosses it and leaves 0.1 s on
    // the other side.
    Run(0.2);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Dialogs);
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(ComicSceneTest, SkippingTheMonologuesStartsTheDialogsAtOnceOnTheThirdPanel) {
    Start();
    Run(1);
    Skip();
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Dialogs);
    EXPECT_TRUE(Shown(ComicScene::kComic3));
    // The skip comes at 1 s, in the middle of a hold, so the line has to be cleared by the skip
    // itself and not by its own fade.
    EXPECT_NEAR(Alpha(ComicScene::kMessage), 0.0, 0.01);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->name(), "miranda_super_dialog");
    Run(1.5);
    EXPECT_EQ(DialogText(), texts->GetString("message_milanda_1"));
    EXPECT_NE(comic->SkipButton(), nullptr) << "a new skip button for the dialogs";
}

TEST_F(ComicSceneTest, SkippingTheDialogsOpensTheNamePopupAndDropsWhatTheyHadPending) {
    struct Case {
        const char* when;
        int read;         // dialogs read before the skip
        double wait;      // seconds after the last read
    };
    // The first case skips while a dialog is still typing. The second skips after one dialog was
    // read, with a panel's fade still due to open the next dialog.
    const Case cases[] = {{"during Miranda's first words", 0, 0.5}, {"while the fourth panel fades in", 1, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Start();
        Skip();
        for (int i = 0; i < c.read; ++i) Read();
        Run(c.wait);
        Skip();
        EXPECT_EQ(comic->stage(), ComicScene::Stage::Name);
        ASSERT_NE(NamePopup(), nullptr) << "the name popup opens at once";
        EXPECT_EQ(comic->SkipButton(), nullptr) << "the name cannot be skipped";
        // Long enough for a leftover fade or timer to fire, which would bring back a dialog behind
        // the name popup.
        Run(5);
        EXPECT_EQ(Dialog(), nullptr) << "no skipped dialog comes back";
        EXPECT_EQ(comic->stage(), ComicScene::Stage::Name);
        TypeName();
        EXPECT_EQ(comic->stage(), ComicScene::Stage::Greeting);
        MySceneManager::GetDefault().Close(comic);
        Run(0.5);
    }
    // Both comics were closed during the greeting, before their end, so the callback must not have
    // run.
    EXPECT_EQ(done, 0);
}

TEST_F(ComicSceneTest, PlayedThroughItGreetsThePlayerByNameAndEndsOnce) {
    Start();
    Run(MonologueSeconds() + 0.2);
    ASSERT_EQ(comic->stage(), ComicScene::Stage::Dialogs);
    const std::vector<std::string> before{"message_milanda_1", "message_jack_1", "message_milanda_2", "message_jack_2"};
    for (const auto& key : before) {
        SCOPED_TRACE(key);
        // The pause before a dialog takes up to 0.6 s, and the text then needs about a second to
        // type out, so the label is compared only once it is complete.
        Run(0.6);
        Run(1.0);
        EXPECT_EQ(DialogText(), texts->GetString(key));
        Read();
    }
    Run(0.6);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Name);
    EXPECT_TRUE(Shown(ComicScene::kComic6));
    TypeName();
    // The name keeps its words together on the tag and in the greeting.
    const std::string joined = "Anna\xC2\xA0Lee";
    // The bytes C2 A0 are a no-break space in UTF-8, so the name cannot wrap between its two
    // words. The tag breaks only after "Miranda".
    EXPECT_EQ(Child(ComicScene::kNameTag)->GetComponent<engine::ui::Text>()->text(), "Miranda\n" + joined);
    Run(1.5);
    EXPECT_EQ(DialogText(), ComicScene::WithPlayerName(texts->GetString("message_milanda_4"), name));
    EXPECT_NE(DialogText().find("<color=green>" + joined + "</color>"), std::string::npos);
    Read();
    Read();
    // The last panel fades in and zooms to 1.3 before the last two dialogs.
    Run(3.2);
    EXPECT_TRUE(Shown(ComicScene::kComic11));
    EXPECT_NEAR(Child(ComicScene::kComic11)->transform().localScale().x, 1.3, 0.01);
    Read();
    // One dialog is still open here. The end has to wait for the last tap, not for the last dialog
    // to appear.
    EXPECT_EQ(done, 0);
    Read();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Done);
    EXPECT_EQ(comic->SkipButton(), nullptr);
    Run(5);
    EXPECT_EQ(done, 1);
}

TEST_F(ComicSceneTest, SkippingTheGreetingEndsTheComicAtOnceAndOnlyOnce) {
    // With 0 the skip comes during the first greeting dialog; with 2 it comes while the last panel
    // is zooming and no dialog is open.
    for (int read : {0, 2}) {
        SCOPED_TRACE(std::to_string(read) + " greeting dialogs read");
        // The previous round left the counter at 1, and the checks below expect exactly one call
        // for each comic.
        done = 0;
        Start();
        Skip();
        Skip();
        TypeName();
        for (int i = 0; i < read; ++i) Read();
        Run(1);
        Skip();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(comic->SkipButton(), nullptr);
        Run(0.1);
        EXPECT_EQ(Dialog(), nullptr);
        // The zoom of the last panel, still pending, starts nothing more.
        Run(6);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Dialog(), nullptr);
        MySceneManager::GetDefault().Close(comic);
        Run(0.5);
    }
}

TEST_F(ComicSceneTest, AComicLackingAPartEndsAtOnce) {
    ASSERT_NE(Open(), nullptr);
    // As if the template had no name tag.
    Child(ComicScene::kNameTag)->SetName("renamed");
    comic->OnStart([this] { ++done; });
    // No time has run, so the callback has to come from within OnStart itself. Whoever waits for
    // the comic is therefore not left stuck by a broken template.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Done);
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(comic->SkipButton(), nullptr);
}

TEST_F(ComicSceneTest, NamesKeepTheirWordsTogether) {
    // Each space is replaced on its own, so two in a row give two no-break spaces. The literal is
    // split before "Ann" because a hex escape takes every hex digit that follows, and "A" is one.
    EXPECT_EQ(ComicScene::NoBreak("Mary Ann  Lee"), "Mary\xC2\xA0" "Ann\xC2\xA0\xC2\xA0Lee");
    EXPECT_EQ(ComicScene::WithPlayerName("Hi <player_name>, <player_name>!", "Jo B"),
              "Hi <color=green>Jo\xC2\xA0" "B</color>, <color=green>Jo\xC2\xA0" "B</color>!");
    EXPECT_EQ(ComicScene::WithPlayerName("no name here", "Jo"), "no name here");
}

// Shares the comic's set-up but turns on drawing to an offscreen target, which reading the screen
// back depends on.
class ComicGoldenTest : public ComicSceneTest {
protected:
    bool DrawsOffscreen() const override { return true; }
};

TEST_F(ComicGoldenTest, TheFirstPanelWithItsCloudsAndTheFirstLine) {
    Start();
    // At 3.0 s the clock is 0.6 s into a 2.4 s slot, past its 0.2 s fade, so the text is steady
    // when the picture is taken.
    Run(3.0);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/comic_first_panel.png"));
}

}  // namespace
}  // namespace kestova
