/*
 * Drives the save synchroniser through sign-ins, uploads, downloads and the choice between two
 * saved games, against a back-end that records what it is sent. The scenarios are member functions
 * listed in kScenarios, and one parameterised test body calls the one it is given. They let frames
 * and time pass with Settle() and Seconds(), then compare the recorded requests, the stored text
 * and the live game. Requests are told apart by number: 105 uploads the game, 106 downloads a
 * copy, 108 asks for a sync code and 110 looks up a social id. Two-device runs need the order
 * FirstDeviceUploads(), SecondInstall(), StartSignedIn().
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/EconomyHooks.h"
#include "economy/OpenScreens.h"
#include "economy/SaveUpload.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "framework/BaseScene.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/AnalyticsHelper.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/StartUpHooks.h"
#include "social/sync/SyncWiring.h"
#include "social/sync/SynchronizeScene.h"
#include "social/sync/SynchronizeUI.h"
#include "tests/social/sync/SyncTestSupport.h"

namespace kestova {
namespace {

namespace PB = Zandrell::ProtoData::PlayerBase;
using Reply = testing::BackendTestServer::Reply;

// Declared ahead because Scenario holds a pointer to a member of this class, while the class needs
// Scenario as its parameter type.
class SynchronizeHelperTest;

// One scenario of the synchroniser against the local back-end.
struct Scenario {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    void (SynchronizeHelperTest::*run)();
};

// The scenarios are public because kScenarios takes their addresses from outside the class; the
// helpers they share can stay protected.
class SynchronizeHelperTest : public SyncFixture, public ::testing::WithParamInterface<Scenario> {
public:
    void AGuestSendsNoLookupAndUploadsEveryField();
    void TheEconomysUploadRequestsReachTheBackEnd();
    void AFirstSignInWithoutACopyGrantsTheRewardOnceAndForcesOneUpload();
    void FailedAndRefusedDownloadsAreRetriedEveryTenSeconds();
    void AnAccountSwitchedDuringTheLookupThrowsTheAnswerAwayAndLooksAgain();
    void ASecondInstallSigningInAsTheSameUserTakesTheCloudCopy();
    void KeepingTheLocalCopyLeavesTheLiveGameAndUploadsIt();
    void ACopyArrivingDuringALevelOpensOverItAndTakingItDropsTheLevel();
    void RestoreOffersAStoredCopyAndIgnoresEverythingElse();
    void BrokenCopiesAreNeverOfferedAndTheLocalGameStays();
    void AChosenCloudCopyThatCannotBeWrittenUploadsNothingAndKeepsBothCopies();

protected:
    // Asks for the singleton on each call, since SecondInstall() disposes it and a kept reference
    // would dangle.
    SynchronizeHelper& Sync() { return SynchronizeHelper::Get(); }
    // Null while no chooser is open, which is how the scenarios tell that no copy was offered.
    SynchronizeScene* Chooser() { return World().FindFirst<SynchronizeScene>(); }
    // Brings up the network and the synchroniser and lets the first check finish, after which a
    // guest may upload unforced. It comes before SignIn(), so the sign-in meets a running
    // synchroniser.
    void Start() {
        // The received-items box is pressed at once: these runs follow the grant to its upload.
        EconomyHooks::Get().showReceivedBox = [](const BoosterPackageConfig&, float,
                                                 std::function<void()> pressed) { pressed(); };
        InitNetwork();
        Sync().Initialize();
        Settle();
    }
    // Null if the chooser, the card's button or its Button component is missing.
    engine::ui::Button* CardButton(const char* card, const char* button) {
        auto* chooser = Chooser();
        if (!chooser) return nullptr;
        engine::Transform* t = chooser->transform().Find(std::string(card) + "/" + button);
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    // Select, wait out the 0.2 s change, confirm.
    void Pick(const char* card) {
        ASSERT_NE(CardButton(card, "choose_btn"), nullptr);
        CardButton(card, "choose_btn")->Click();
        // 0.5 s is well past the 0.2 s change. A tap made during the change is swallowed, so
        // without this wait the second click would confirm nothing.
        Seconds(0.5);
        CardButton(card, "choose_btn")->Click();
        Seconds(0.5);
    }
    // A first device that plays as the user and uploads; returns the text it uploaded.
    std::string FirstDeviceUploads(const std::string& userId, int level) {
        // The sign-in and what it sets off, such as the reward's forced upload, run to their end
        // first, so the upload below is a separate and later one.
        Start();
        SignIn(userId);
        Settle();
        Seconds(2);
        Settle();
        // Set after the sign-in has settled, so that the final upload carries the level which the
        // second install is later shown.
        KestovaHelper2::SetLastPlayLevel(level);
        GameDataHelper::Get().SetGroupValue("apartment", "available", true);
        Sync().Upload(false);
        Settle();
        // The same text goes out in the Data field of an upload, as the guest scenario checks, so
        // callers can compare it with what a second install stores.
        return GameDataHelper::Get().TOString();
    }
    // Starts signed in as the user and lets the first check answer.
    void StartSignedIn(const std::string& userId) {
        Start();
        SignIn(userId);
        Settle();
        // Callers look for the chooser as soon as this returns, so the answer and the opening that
        // follows it both need time to run.
        Seconds(1);
        Settle();
    }
    // A device whose disk refuses writes once told to.
    struct RefusingStore : MemoryKeyValueStore {
        // Starts false so that a scenario can save its local game normally and turn the refusal on
        // just before the choice.
        bool refuse = false;
        // While refusing, the base Save() is not called and the caller gets false; the store's
        // other operations are untouched.
        bool Save() override { return !refuse && MemoryKeyValueStore::Save(); }
    };
    // Fresh store and singletons on the same back-end: a second install.
    void SecondInstall(std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryKeyValueStore>()) {
        // Disposes the social singletons while the first install's store is still in place, then
        // puts in the new store before the client is set up again. The copy uploaded by the first
        // device stays on the back-end, which is what makes this a second install and not a clean
        // start. Callers put their activeToRoom hook in after this call, and Start() sets the
        // received-items hook anew.
        SynchronizeHelper::Dispose();
        CityPlayerHelper::Dispose();
        FacebookMananger::Dispose();
        ApiHelper::Dispose();
        world_.RunFrames(1);
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        PlayerPrefsHelper::SetStore(std::move(store));
        SetUpClient();
        UseShippedUsers();
        templates_->Install();
    }
};

void SynchronizeHelperTest::AGuestSendsNoLookupAndUploadsEveryField() {
    GameDataHelper::Get().SetGroupValue("player", "name", "Ann");
    GameDataHelper::Get().SetGroupValue("player", "avatar", "Avatars/3.png");
    GameDataHelper::Get().SetValue("PlayLevelTime", 321);
    // Larger than a signed 32-bit field can hold, so the upload must send 2147483647 for it.
    BoosterHelper::Inventory()->SetBooser("booster_coins", 5'000'000'000LL);
    BoosterHelper::Inventory()->SetBooser("booster_money", 77);
    KestovaHelper2::SetLastPlayLevel(6);

    // Before the first check: skipped unless forced.
    Sync().Upload(false);
    world_.RunFrames(3);
    EXPECT_EQ(Count(105), 0u);

    Start();
    EXPECT_TRUE(Sync().isUploadable);
    EXPECT_FALSE(Sync().isDownloading);
    // Both counts are unsigned, so a sum of zero means neither a lookup nor a download went out.
    EXPECT_EQ(Count(110) + Count(106), 0u);

    Sync().Upload(false);
    Settle();
    const auto sent = Sent<PB::UpdateGameDataRequest>(105);
    ASSERT_EQ(sent.size(), 1u);
    const auto& up = sent[0];
    EXPECT_EQ(up.PlayerId, GameDataHelper::Get().GetPlayerId());
    EXPECT_EQ(up.PlayerName, "Ann");
    EXPECT_EQ(up.Avatar, "Avatars/3.png");
    EXPECT_EQ(up.Coins, 2147483647) << "saturates, never wraps";
    EXPECT_EQ(up.Money, 77);
    EXPECT_EQ(up.GameTime, 321);
    EXPECT_EQ(up.Level, 6);
    // Passes for an absent club id as well as an empty one, unlike SocialId below, which must be
    // absent for a guest.
    EXPECT_EQ(up.ClubId.value_or(""), "");
    EXPECT_EQ(up.Data, GameDataHelper::Get().TOString());
    EXPECT_EQ(up.HashCode, AnalyticsHelper::GetDataHashCode());
    EXPECT_FALSE(up.SocialId.has_value());
    EXPECT_EQ(up.Channel, "Official");
    EXPECT_EQ(up.Group, "Normal");

    // A sync code for this saved game comes back to the caller.
    std::string code;
    Sync().GetSyncCode([&](const std::string& c) { code = c; });
    Settle();
    EXPECT_FALSE(code.empty());
    const auto asked = Sent<PB::GetSyncCodeRequest>(108);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].PlayerId, GameDataHelper::Get().GetPlayerId());
    EXPECT_EQ(asked[0].HashCode, AnalyticsHelper::GetDataHashCode());

    // Play time that is not a whole 32-bit number is sent as 0.
    for (const Json& value : {Json(1.5), Json(4'000'000'000LL), Json("12"), Json(-3)}) {
        SCOPED_TRACE(value.dump());
        GameDataHelper::Get().SetValue("PlayLevelTime", value);
        Sync().Upload(true);
        Settle();
        // The newest request belongs to this pass. 1.5 is a fraction, 4,000,000,000 is above
        // 2147483647 and "12" is text, so they go out as 0, while -3 fits and is sent unchanged.
        // Unlike coins, a play time that is too large does not saturate.
        EXPECT_EQ(Sent<PB::UpdateGameDataRequest>(105).back().GameTime, value == Json(-3) ? -3 : 0);
    }
}

// The level road, purchases and the piggy bank ask through the economy's upload hook.
void SynchronizeHelperTest::TheEconomysUploadRequestsReachTheBackEnd() {
    InstallSync();
    Start();
    KestovaHelper2::SetLastPlayLevel(4);
    // Goes in through the economy's entry point and not through Sync().Upload(), so a request at
    // the back-end shows that InstallSync() joined the two.
    SaveUpload::Upload(false);
    Settle();
    const auto sent = Sent<PB::UpdateGameDataRequest>(105);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Level, 4);
    EXPECT_EQ(sent[0].Data, GameDataHelper::Get().TOString());
}

void SynchronizeHelperTest::AFirstSignInWithoutACopyGrantsTheRewardOnceAndForcesOneUpload() {
    Start();
    SignIn("100003");
    // Checked before any frame has run: the sign-in itself closes the gate for unforced uploads,
    // not the lookup's answer.
    EXPECT_FALSE(Sync().isUploadable) << "unforced uploads wait for the lookup";
    // Made while the gate is closed. The count of exactly one upload further down shows that this
    // call was dropped and not queued behind the forced one.
    Sync().Upload(false);
    Settle();
    Seconds(3);
    Settle();
    EXPECT_EQ(Count(110), 1u);
    // The lookup found no player for this id, so there was nothing to download.
    EXPECT_EQ(Count(106), 0u);
    EXPECT_TRUE(Sync().isUploadable);
    EXPECT_FALSE(Sync().isDownloading);
    EXPECT_EQ(GameDataHelper::Get().GetValue("Reward_Social", Json()), Json(true));
    // Builds a separate game from the stored text, so the check reads the disk and not the live
    // object that the grant changed.
    const auto stored = GameDataHelper(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData));
    EXPECT_EQ(stored.GetValue("Reward_Social", Json()), Json(true)) << "the flag reaches the disk with the grant";
    const auto uploads = Sent<PB::UpdateGameDataRequest>(105);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].SocialId, "100003");
    EXPECT_EQ(uploads[0].SocialPlatform, 1);

    // Another social id without a player: nothing granted, no upload forced.
    MySocialHelper::Logout(SocialPlatform::Facebook);
    Settle();
    // Taken after the first grant, so an unchanged balance later shows that the reward was not
    // paid a second time for the new id.
    const auto coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
    const size_t before = Count(105);
    SignIn("100004");
    Settle();
    Seconds(3);
    Settle();
    EXPECT_EQ(Count(105), before);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins);
    // The key is in the store after a sign-in that found no player. After a cloud copy is taken it
    // is absent, as the second-install scenario checks.
    EXPECT_TRUE(PlayerPrefsHelper::Store().HasKey("SyncSocail"));
    Sync().Upload(false);
    Settle();
    EXPECT_EQ(Count(105), before + 1) << "unforced uploads run again";
}

void SynchronizeHelperTest::FailedAndRefusedDownloadsAreRetriedEveryTenSeconds() {
    Start();
    SignIn("100005");
    Settle();
    Seconds(3);
    Settle();
    // The sign-in above leaves this key behind; without it the Download() below starts from a
    // plain state.
    PlayerPrefsHelper::Store().DeleteKey("SyncSocail");
    // Requests are counted from here, so whatever the sign-in sent does not matter.
    const size_t before = Count(106);
    // A closed connection, then a refusal (as the back-end answers an unknown token): both are failures.
    server_.Script("/container/playerbase/106", Reply::Close());
    PB::DownloadGameDataResponse refused;
    // A refusal is a well-formed answer whose code is not 1, so it takes another path than the
    // closed connection but must lead to the same retry.
    refused.ErrorCode = 3;
    const auto refusedBytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(refused);
    server_.Script("/container/playerbase/106", Reply::Bytes(std::string(refusedBytes.begin(), refusedBytes.end())));
    Sync().Download();
    Settle();
    EXPECT_EQ(Count(106), before + 1);
    // Stays true between attempts: a failed download counts as still running until one is
    // answered.
    EXPECT_TRUE(Sync().isDownloading);
    Seconds(9.5);
    Settle();
    EXPECT_EQ(Count(106), before + 1) << "not before 10 s";
    // 9.5 + 0.6 = 10.1 s since the failure, just past the ten-second interval.
    Seconds(0.6);
    Settle();
    EXPECT_EQ(Count(106), before + 2);
    Seconds(10.1);
    Settle();
    EXPECT_EQ(Count(106), before + 3);
    EXPECT_FALSE(Sync().isDownloading) << "the third answered: no copy for this install";
    // Longer than one interval, so a retry that was still scheduled would show up as a fourth
    // request.
    Seconds(11);
    Settle();
    EXPECT_EQ(Count(106), before + 3);
}

void SynchronizeHelperTest::AnAccountSwitchedDuringTheLookupThrowsTheAnswerAwayAndLooksAgain() {
    Start();
    // The delay keeps the first lookup open long enough for the account to change before its
    // answer arrives.
    server_.Script("/container/playerbase/110", Reply::Slow(std::chrono::milliseconds(400)));
    SignIn("100001");
    // Signed out and in as another user while the first lookup is in flight.
    net_->ScriptLogin({engine::SimulatedSocialNetwork::LoginScript::Kind::SignIn, "100002", ""});
    FacebookMananger::Get().client().LogOut();
    MySocialHelper::Login(SocialPlatform::Facebook);
    Frames();
    Settle();
    // The late answer belonged to the first user, so it must not start a download for the second.
    EXPECT_EQ(Count(106), 0u);
    // Passes the ten-second interval, after which the lookup is made again for the user now signed
    // in.
    Seconds(10.5);
    Settle();
    const auto lookups = Sent<PB::SyncRequest>(110);
    // At least two, as the exact number is not fixed; what matters is that the last one asks for
    // the new user.
    ASSERT_GE(lookups.size(), 2u);
    EXPECT_EQ(lookups.back().SyncId, "100002");
}

void SynchronizeHelperTest::ASecondInstallSigningInAsTheSameUserTakesTheCloudCopy() {
    const std::string cloudText = FirstDeviceUploads("100002", 9);
    const std::string cloudId = GameDataHelper::Get().GetPlayerId();

    SecondInstall();
    int backToRoom = 0;
    StartUpHooks::Get().activeToRoom = [&] { ++backToRoom; };
    // Makes the local game differ from the cloud copy, so the checks below can tell which text
    // ended up under which key.
    GameDataHelper::Get().SetGroupValue("player", "name", "Local");
    GameDataHelper::Get().Save();
    const std::string localText = GameDataHelper::Get().TOString();
    StartSignedIn("100002");
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_TRUE(Sync().isDownloading);
    EXPECT_FALSE(Sync().isUploadable);

    // Back from the background while choosing: nothing is sent.
    const size_t requests = server_.received().size();
    World().SimulateBackground(engine::TimeSpan::FromSeconds(30));
    Settle();
    EXPECT_EQ(server_.received().size(), requests);

    // The room screen and its popup go before the old game's bundles do.
    auto& room = MySceneManager::GetDefault();
    auto* roomScene = room.Navigation<BaseScene>(World().CreateObject("RoomScene"));
    ASSERT_NE(roomScene, nullptr);
    OpenScreens::Get().Join(ScreenKind::RoomScreen, *roomScene);
    room.Popup<BaseScene>(World().CreateObject("RoomPopup"));
    // Lets both scenes finish opening, so the drop from two to zero is measured from a settled
    // stack.
    Seconds(1);
    ASSERT_EQ(room.SceneCount(), 2);

    const size_t uploads = Count(105);
    Pick(SynchronizeScene::kCloudCard);
    // Checked before Settle(), so the scenes must be gone by the end of the pick itself.
    EXPECT_EQ(room.SceneCount(), 0);
    Settle();
    // The stored text is compared as a whole: the copy goes to disk unchanged, and the replaced
    // game is kept under its own key.
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData), cloudText);
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(SynchronizeHelper::kLocalAsideKey), localText) << "the local game is kept";
    EXPECT_EQ(GameDataHelper::Get().GetPlayerId(), cloudId);
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 9);
    // Exactly one return to the room; a second would mean that the choice was applied twice.
    EXPECT_EQ(backToRoom, 1);
    EXPECT_FALSE(Sync().isDownloading);
    EXPECT_TRUE(Sync().isUploadable);
    EXPECT_FALSE(PlayerPrefsHelper::Store().HasKey("SyncSocail"));
    Seconds(1);
    EXPECT_EQ(Chooser(), nullptr);
    // The chooser's upload and the follow-up's forced one meet in flight: one is sent, with the cloud id.
    const auto sent = Sent<PB::UpdateGameDataRequest>(105);
    ASSERT_EQ(sent.size(), uploads + 1);
    EXPECT_EQ(sent.back().PlayerId, cloudId);

    // This install's own upload: the next check finds no copy.
    Sync().Download();
    Settle();
    EXPECT_FALSE(Sync().isDownloading);
    EXPECT_EQ(Chooser(), nullptr);
}

void SynchronizeHelperTest::KeepingTheLocalCopyLeavesTheLiveGameAndUploadsIt() {
    FirstDeviceUploads("100001", 12);
    SecondInstall();
    KestovaHelper2::SetLastPlayLevel(3);
    const std::string localText = GameDataHelper::Get().TOString();
    const std::string localId = GameDataHelper::Get().GetPlayerId();
    StartSignedIn("100001");
    ASSERT_NE(Chooser(), nullptr);
    // Keeping the local copy must not replace the live object. Comparing addresses shows this,
    // where equal contents would not.
    GameDataHelper* live = &GameDataHelper::Get();
    Pick(SynchronizeScene::kLocalCard);
    Settle();
    EXPECT_EQ(&GameDataHelper::Get(), live);
    EXPECT_EQ(GameDataHelper::Get().GetPlayerId(), localId);
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 3);
    const auto sent = Sent<PB::UpdateGameDataRequest>(105);
    ASSERT_FALSE(sent.empty());
    // The last upload must come from this install: its own id and level 3, not the first device's
    // 12.
    EXPECT_EQ(sent.back().PlayerId, localId);
    EXPECT_EQ(sent.back().Level, 3);
}

void SynchronizeHelperTest::ACopyArrivingDuringALevelOpensOverItAndTakingItDropsTheLevel() {
    FirstDeviceUploads("100003", 7);
    // Cloud first: keeping the local copy uploads it over the stored one.
    for (const char* card : {SynchronizeScene::kCloudCard, SynchronizeScene::kLocalCard}) {
        SCOPED_TRACE(card);
        SecondInstall();
        StartUpHooks::Get().activeToRoom = [] {};
        KestovaHelper2::SetLastPlayLevel(2);
        auto& back = MySceneManager::GetBack();
        // The level sits in the back manager, while the room scenes of the previous scenario sit
        // in the default one.
        auto* level = back.Navigation<BaseScene>(World().CreateObject("PlayScene"));
        ASSERT_NE(level, nullptr);
        OpenScreens::Get().Join(ScreenKind::LevelScreen, *level);
        StartSignedIn("100003");
        ASSERT_NE(Chooser(), nullptr) << "the chooser does not wait for the level";
        EXPECT_TRUE(Sync().isDownloading);
        Pick(card);
        Settle();
        // Compares the text of the card names, since comparing the pointers would depend on where
        // the constants live.
        const bool cloud = std::string(card) == SynchronizeScene::kCloudCard;
        // The level belongs to the local game: it goes with it, and stays when that game is kept.
        EXPECT_EQ(back.SceneCount(), cloud ? 0 : 1);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), cloud ? 7 : 2);
        EXPECT_FALSE(Sync().isDownloading);
        // When the local game is kept the level is still open here, so it is closed before the
        // scenario moves on.
        back.Clear();
        Seconds(1);
    }
}

void SynchronizeHelperTest::RestoreOffersAStoredCopyAndIgnoresEverythingElse() {
    FirstDeviceUploads("100004", 5);
    const std::string id = GameDataHelper::Get().GetPlayerId();
    std::vector<bool> offered;
    auto report = [&offered](bool shown) { offered.push_back(shown); };
    // Restore() runs on the very install that uploaded. Download() finds no copy in that case, as
    // the second-install scenario ends by showing, but a restore by player id offers it. The
    // report is called with false for an unknown id and with true once a copy is shown.
    Sync().Restore("no-such-player", report);
    Settle();
    EXPECT_EQ(Chooser(), nullptr);
    EXPECT_FALSE(Sync().isDownloading);

    const std::string before = PlayerPrefsHelper::GetRaw(GameDataHelper::_playData);
    Sync().Restore(id, report);
    Settle();
    Seconds(1);
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(SynchronizeUI::ShownLevel(*Chooser()->onlineData()), 5);
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData), before) << "nothing applied before a choice";
}

void SynchronizeHelperTest::BrokenCopiesAreNeverOfferedAndTheLocalGameStays() {
    Start();
    SignIn("100005");
    Settle();
    Seconds(3);
    Settle();
    PlayerPrefsHelper::Store().DeleteKey("SyncSocail");
    GameDataHelper::Get().Save();
    const std::string before = PlayerPrefsHelper::GetRaw(GameDataHelper::_playData);
    // Well-formed JSON with an object at the top, so its size of about 17 MiB is what sets it
    // apart from an acceptable copy.
    const std::string huge = "{\"a\":\"" + std::string(17 * 1024 * 1024, 'x') + "\"}";
    // The array and the quoted text are valid JSON but not objects, and the second entry does not
    // parse at all.
    for (const std::string& data : {std::string("[1,2]"), std::string("{broken"), std::string("\"text\""), huge}) {
        // Cut to 12 characters to keep the huge copy out of the failure message.
        SCOPED_TRACE(data.substr(0, 12));
        PB::DownloadGameDataResponse reply;
        // The code of a successful answer, so the copy itself is judged. A refusal code would
        // start the ten-second retry instead.
        reply.ErrorCode = 1;
        PB::GameData copy;
        copy.Data = data;
        reply.Data = copy;
        auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(reply);
        server_.Script("/container/playerbase/106", Reply::Bytes(std::string(bytes.begin(), bytes.end())));
        // Created anew in each pass, so the message has to come from this pass's copy.
        engine::ScopedLogCapture log;
        Sync().Download();
        Settle();
        EXPECT_EQ(Chooser(), nullptr);
        // A broken copy ends the download; asking again would bring the same text.
        EXPECT_FALSE(Sync().isDownloading);
        EXPECT_TRUE(log.Contains("not a saved game"));
        EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData), before);
    }
}

// The single test body. GoogleTest builds a fresh fixture object for each parameter, so scenarios
// share no member state.
TEST_P(SynchronizeHelperTest, Runs) { (this->*GetParam().run)(); }

void SynchronizeHelperTest::AChosenCloudCopyThatCannotBeWrittenUploadsNothingAndKeepsBothCopies() {
    FirstDeviceUploads("100002", 9);
    auto store = std::make_unique<RefusingStore>();
    // Kept because ownership moves into SecondInstall() below; it stays usable as long as that
    // store is installed.
    RefusingStore* disk = store.get();
    SecondInstall(std::move(store));
    int backToRoom = 0;
    StartUpHooks::Get().activeToRoom = [&] { ++backToRoom; };
    KestovaHelper2::SetLastPlayLevel(3);
    // Saved while the disk still takes writes, so the stored text equals localText before the
    // failed choice.
    GameDataHelper::Get().Save();
    const std::string localText = GameDataHelper::Get().TOString();
    StartSignedIn("100002");
    ASSERT_NE(Chooser(), nullptr);

    const size_t uploads = Count(105);
    // Turned on with the chooser already open, so the first write to fail belongs to the choice.
    disk->refuse = true;
    engine::ScopedLogCapture log;
    Pick(SynchronizeScene::kCloudCard);
    Settle();
    Seconds(1);
    Settle();
    EXPECT_TRUE(log.Contains("could not be stored"));
    EXPECT_EQ(Count(105), uploads) << "the local copy must not replace the cloud one";
    EXPECT_EQ(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData), localText);
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 3);
    // With the copy not stored the game is not switched either, so the player is not sent back to
    // the room.
    EXPECT_EQ(backToRoom, 0);

    // The cloud copy is still there to choose once the disk takes writes again.
    disk->refuse = false;
    Sync().Download();
    Settle();
    Seconds(1);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(SynchronizeUI::ShownLevel(*Chooser()->onlineData()), 9);
}

// A new scenario needs a row here as well as its declaration; without one it compiles but does not
// run.
const Scenario kScenarios[] = {
    {"AGuestSendsNoLookupAndUploadsEveryField",
     &SynchronizeHelperTest::AGuestSendsNoLookupAndUploadsEveryField},
    {"TheEconomysUploadRequestsReachTheBackEnd",
     &SynchronizeHelperTest::TheEconomysUploadRequestsReachTheBackEnd},
    {"AFirstSignInWithoutACopyGrantsTheRewardOnceAndForcesOneUpload",
     &SynchronizeHelperTest::AFirstSignInWithoutACopyGrantsTheRewardOnceAndForcesOneUpload},
    {"FailedAndRefusedDownloadsAreRetriedEveryTenSeconds",
     &SynchronizeHelperTest::FailedAndRefusedDownloadsAreRetriedEveryTenSeconds},
    {"AnAccountSwitchedDuringTheLookupThrowsTheAnswerAwayAndLooksAgain",
     &SynchronizeHelperTest::AnAccountSwitchedDuringTheLookupThrowsTheAnswerAwayAndLooksAgain},
    {"ASecondInstallSigningInAsTheSameUserTakesTheCloudCopy",
     &SynchronizeHelperTest::ASecondInstallSigningInAsTheSameUserTakesTheCloudCopy},
    {"KeepingTheLocalCopyLeavesTheLiveGameAndUploadsIt",
     &SynchronizeHelperTest::KeepingTheLocalCopyLeavesTheLiveGameAndUploadsIt},
    {"ACopyArrivingDuringALevelOpensOverItAndTakingItDropsTheLevel",
     &SynchronizeHelperTest::ACopyArrivingDuringALevelOpensOverItAndTakingItDropsTheLevel},
    {"RestoreOffersAStoredCopyAndIgnoresEverythingElse",
     &SynchronizeHelperTest::RestoreOffersAStoredCopyAndIgnoresEverythingElse},
    {"BrokenCopiesAreNeverOfferedAndTheLocalGameStays",
     &SynchronizeHelperTest::BrokenCopiesAreNeverOfferedAndTheLocalGameStays},
    {"AChosenCloudCopyThatCannotBeWrittenUploadsNothingAndKeepsBothCopies",
     &SynchronizeHelperTest::AChosenCloudCopyThatCannotBeWrittenUploadsNothingAndKeepsBothCopies},
};

// The generator turns a row into a name such as
// Sync/SynchronizeHelperTest.Runs/AGuestSendsNoLookupAndUploadsEveryField, which can be used in a
// test filter.
INSTANTIATE_TEST_SUITE_P(Sync, SynchronizeHelperTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova
