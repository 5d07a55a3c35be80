/*
 * Holds the player's own club in clubResponse_ and turns club actions into numbered requests whose
 * replies come back to callbacks given to Post. The queries answer from clubResponse_ without
 * asking the service, so they are as old as its last update; an empty response, or one without a
 * Club, counts as being in no club. Replies reach the screens through the change events, a
 * Completion or a toast. After joining an open club or leaving one, the cached club is dropped
 * first, and ShowTeamScene then downloads it again before it picks a screen.
 */
#include "clubs/ServerTeamHelper.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "clubs/ClubHooks.h"
#include "clubs/ClubRecords.h"
#include "clubs/ServerTeamRequests.h"
#include "economy/CurrentLevel.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/ConstHelper.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SavedValue.h"
#include "framework/SceneEffects.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "social/players/CityPlayerHelper.h"
#include "ui/MessageBoxScene.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_requests;

using Zandrell::ProtoData::BaseResponse;
namespace LB = Zandrell::ProtoData::Leaderboard;

// Compares by address with the scenes on that stack, so null, as an emptied handle gives, is false
// and callers can skip Close for a popup already gone.
bool IsOpenOn(MySceneManager& stack, BaseScene* scene) {
    if (!scene) return false;
    for (BaseScene* open : stack.GetScenes())
        if (open == scene) return true;
    return false;
}

std::string Trimmed(const std::string& text) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), space);
    // The backward search stops at `begin`, so a text of blanks only gives an empty range instead
    // of crossing over: "  Red Fox " becomes "Red Fox" and "   " becomes "". Blanks between words
    // stay.
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), space).base();
    return std::string(begin, end);
}

}  // namespace

// Loaded on first use and kept. The fallback is stored as well, so the error is logged once and
// later calls keep the default values until UseConfig supplies another configuration.
const NormalConfig& ServerTeamHelper::config() const {
    if (!config_) {
        config_ = ScriptConfig<NormalConfig>::GetDefault();
        if (!config_) {
            engine::LogError("Clubs: \"NormalConfig.asset\" is not loaded; club settings read 0");
            config_ = std::make_shared<NormalConfig>();
        }
    }
    return *config_;
}

// ---- queries ----

const Club::Club* ServerTeamHelper::OwnClub() const {
    // Points into clubResponse_, so the pointer ends with the next reply stored or reset; do not
    // hold it across a request.
    return clubResponse_ && clubResponse_->Club ? &*clubResponse_->Club : nullptr;
}

std::string ServerTeamHelper::GetClubId() const {
    const Club::Club* club = OwnClub();
    return club ? Text(club->ClubId) : std::string();
}

bool ServerTeamHelper::IsChairman() const {
    const Club::Club* club = OwnClub();
    if (!club) return false;
    const std::string me = GameDataHelper::Get().GetPlayerId();
    for (const auto& member : Items(club->Members))
        if (Text(member.PlayerId) == me && member.Role == ConstHelper::Chairman) return true;
    return false;
}

bool ServerTeamHelper::IsMySelf(const std::string& playerId) { return playerId == GameDataHelper::Get().GetPlayerId(); }

bool ServerTeamHelper::IsMyTeam(const std::string& clubId) const {
    const Club::Club* club = OwnClub();
    return club && Text(club->ClubId) == clubId;
}

bool ServerTeamHelper::IsMyTeam(const Club::Club* club) const { return IsMyTeam(club ? Text(club->ClubId) : ""); }

std::int32_t ServerTeamHelper::MemberCount() const {
    const Club::Club* club = OwnClub();
    return club ? club->MemberCount : 0;
}

// A zero-based place in the cached member list: the third entry gives 2. No club and an unlisted
// player also give 0, the same as the first place.
int ServerTeamHelper::RankInClub() const {
    const Club::Club* club = OwnClub();
    if (!club) return 0;
    const std::string me = GameDataHelper::Get().GetPlayerId();
    const auto members = Items(club->Members);
    for (std::size_t i = 0; i < members.size(); ++i)
        if (Text(members[i].PlayerId) == me) return static_cast<int>(i);
    return 0;
}

std::string ServerTeamHelper::GetAvatar(const std::optional<std::string>& avatar) {
    if (avatar && !avatar->empty()) {
        const std::string name = *avatar + ".png";
        if (FindUiSprite(name)) return name;
    }
    return "club_icon_1.png";
}

bool ServerTeamHelper::IsVisable() const { return KestovaHelper2::GetLastPlayLevel() >= config().ClubLevel; }

CityPlayer& ServerTeamHelper::GetCityPlayer(const std::string& playerId, const std::string& playerName,
                                            const std::string& avatar) {
    // For a member of the own club the cached member record wins, and the passed name and avatar
    // are ignored; they serve only for players outside it.
    if (const Club::Club* club = OwnClub()) {
        for (const auto& m : Items(club->Members))
            if (Text(m.PlayerId) == playerId)
                return CityPlayerHelper::Get().CreateDetailPlayer(Text(m.SocialId), m.SocialPlatform, playerId,
                                                                  Text(m.PlayerName), Text(m.Avatar), m.Level);
    }
    return CityPlayerHelper::Get().CreateCityPlayer(playerId, playerName, avatar);
}

// ---- download and navigation ----

void ServerTeamHelper::Initialize() {
    // The asks can only be listed once a reply has told which club the player is in.
    listHelpAfterDownload_ = true;
    DownloadMyTeam();
    ListHelp();
}

void ServerTeamHelper::DownloadMyTeam() {
    auto request = Header<Club::MyClubRequest>();
    Post<Club::MyClubResponse>(*this, 411, request,
                               [this](bool ok, std::optional<Club::MyClubResponse> reply) {
                                   // A failed call keeps the earlier club and raises no event, so
                                   // a waiter in ShowTeamScene stays subscribed until a later
                                   // success.
                                   if (!ok || !reply) return;
                                   clubResponse_ = std::move(reply);
                                   onSelfTeamChanged.Invoke();
                                   onMessageChanged.Invoke();
                                   GameDataHelper::Get().SetValue(kClubIdKey, GetClubId());
                                   GameDataHelper::Get().Save();
                                   // Cleared only by a reply that names a club, so a player who
                                   // joins later still gets the asks listed, once.
                                   if (listHelpAfterDownload_ && OwnClub()) {
                                       listHelpAfterDownload_ = false;
                                       ListHelp();
                                   }
                               });
}

void ServerTeamHelper::Toast(const std::string& key) const {
    ClubHooks::Get().Toast(key);
}

void ServerTeamHelper::PushTip() {
    // Every call answered "not in a club" routes here; one entry popup is enough.
    if (ClubHooks::Get().FindScreen(ClubScreen::TipScene)) return;
    if (!MySceneManager::GetDefault().Popup<BaseScene>(kTipScene, SceneEffects::ScaleFadeInEffect))
        engine::LogError(std::string("Clubs: \"") + kTipScene + "\" could not open");
}

BaseScene* ServerTeamHelper::OpenLoading(std::function<void(BaseScene*)> onClosedByUser) {
    BaseScene* loading = ClubHooks::Get().OpenLoading(Localized("loading_server_message"));
    if (!loading) return nullptr;
    engine::Handle<BaseScene> handle(loading);
    // The popup is closed by its handle and only while it is still on the stack, so the back key,
    // the time limit and a reply can come in any order without closing another scene.
    auto closeIfOpen = [handle] {
        if (IsOpenOn(MySceneManager::GetFront(), handle.get())) MySceneManager::GetFront().Close(handle.get());
    };
    loading->OnEscClick = [closeIfOpen, onClosedByUser, handle] {
        closeIfOpen();
        if (onClosedByUser) onClosedByUser(handle.get());
    };
    DelayDo(engine::WaitForSeconds{kLoadingLimitSeconds}, closeIfOpen);
    return loading;
}

// A player under the club level gets the tip, and a cached club opens at once with no request.
// Otherwise a loading popup covers a fresh download, and the first successful reply decides
// between club screen and tip.
void ServerTeamHelper::ShowTeamScene() {
    if (!IsVisable()) {
        PushTip();
        return;
    }
    if (OwnClub()) {
        ClubHooks::Get().OpenScreen(ClubScreen::ClubScene);
        return;
    }
    BaseScene* opened = OpenLoading({});
    engine::Handle<BaseScene> loading(opened);
    // Without a loading popup to close, the waiter still acts on the first reply, once.
    auto pending = std::make_shared<bool>(opened == nullptr);
    // The callback has to end its own subscription, so the subscription sits behind a shared_ptr.
    // The callback captures only a weak_ptr, as a strong one would make the subscription keep
    // itself alive.
    auto waiter = std::make_shared<engine::Subscription>();
    *waiter = onSelfTeamChanged.Subscribe([this, loading, pending, weak = std::weak_ptr<engine::Subscription>(waiter)] {
        BaseScene* popup = loading.get();
        // Once the back key or the time limit has closed the popup, the reply opens nothing. If no
        // popup could open, `pending` starts true: the first reply exchanges it for false and goes
        // on, and a second would find false and stop.
        const bool wasOpen = IsOpenOn(MySceneManager::GetFront(), popup) || std::exchange(*pending, false);
        if (IsOpenOn(MySceneManager::GetFront(), popup)) MySceneManager::GetFront().Close(popup);
        if (auto sub = weak.lock()) sub->Reset();
        if (!wasOpen) return;
        if (OwnClub())
            ClubHooks::Get().OpenScreen(ClubScreen::ClubScene);
        else PushTip();
    });
    // Waiters whose popup is gone are dropped with it.
    std::erase_if(waiters_, [](const auto& s) { return !s->active(); });
    // The local shared_ptr ends with this function; waiters_ keeps the subscription alive until
    // the reply.
    waiters_.push_back(waiter);
    // Sent last, so the waiter is in place before a reply can raise the event.
    DownloadMyTeam();
}

// More than a query: without a cached club it closes the club screens and starts ShowTeamScene, so
// call it only where leaving the current screen is acceptable.
bool ServerTeamHelper::CheckInClub() {
    if (OwnClub()) return true;
    JoinClubTipScene();
    return false;
}

void ServerTeamHelper::CloseClubScreens() {
    MySceneManager& stack = MySceneManager::GetDefault();
    // The open screens are gathered before the first Close, and each is looked up on the stack
    // again, so one that went away with an earlier Close is skipped.
    std::vector<engine::Handle<BaseScene>> closing;
    for (ClubScreen kind : {ClubScreen::ClubScene, ClubScreen::CreateScene, ClubScreen::TipScene,
                            ClubScreen::SearchScene, ClubScreen::OtherClubScene})
        if (BaseScene* open = ClubHooks::Get().FindScreen(kind)) closing.emplace_back(open);
    for (auto& scene : closing)
        if (IsOpenOn(stack, scene.get()))
            stack.Close(scene.get(), SceneEffects::ScaleFadeOutEffect, SceneEffects::ScaleFadeInEffect);
}

void ServerTeamHelper::JoinClubTipScene() {
    CloseClubScreens();
    // Dropped before ShowTeamScene, which would otherwise open the old club from the cache without
    // asking the service.
    clubResponse_.reset();
    ShowTeamScene();
}

void ServerTeamHelper::JoinClubScene() {
    CloseClubScreens();
    clubResponse_.reset();
    PushTip();
}

void ServerTeamHelper::ErrorCodeNotInClub(std::int32_t errorCode) {
    if (errorCode != kNotInClub) return;
    Toast("message_no_in_club");
    clubResponse_.reset();
    JoinClubTipScene();
}

// Only the listed codes raise a toast: 10002 says the club is full, 0, 400, 403 and 500 share one
// message, and a code such as 10006 passes silently.
void ServerTeamHelper::ErrorCodeClubIsFull(std::int32_t errorCode) {
    switch (errorCode) {
    case 0:
    case 400:
    case 403:
    case 500: Toast("message_club_check_web"); break;
    case kClubIsFull: Toast("message_club_full"); break;
    default: break;
    }
}

// ---- directory, profile and membership ----

void ServerTeamHelper::DownloadTeam(const std::string& teamId) {
    auto request = Header<Club::ClubInfoRequest>();
    request.ClubId = teamId;
    Post<Club::ClubInfoResponse>(*this, 412, request,
                                 [this](bool ok, std::optional<Club::ClubInfoResponse> reply) {
                                     if (ok && reply && reply->Club) onTeamChanged.Invoke(*reply->Club);
                                 });
}

void ServerTeamHelper::DownloadTops(std::int32_t pageIndex) {
    auto request = Header<Club::RanksRequest>();
    request.Page = pageIndex;
    Post<Club::RanksResponse>(*this, 410, request, [this](bool ok, std::optional<Club::RanksResponse> reply) {
        if (ok && reply) onTopChanged.Invoke(Items(reply->Clubs));
    });
}

void ServerTeamHelper::RandomTeam(std::int32_t resultCount) {
    auto request = Header<Club::RecommendClubRequest>();
    request.ResultCount = resultCount;
    request.ClubId = GetClubId();
    request.Level = KestovaHelper2::GetLastPlayLevel();
    Post<Club::RecommendClubResponse>(
        *this, 423, request, [this](bool ok, std::optional<Club::RecommendClubResponse> reply) {
            if (!ok || !reply) return;
            auto clubs = Items(reply->Clubs);
            // Ascending by rank, with equal ranks kept in the service's order: ranks 3, 1, 3
            // become 1, 3, 3 and the two 3s do not swap. A rank of 0 would come before 1.
            std::stable_sort(clubs.begin(), clubs.end(),
                             [](const auto& a, const auto& b) { return a.Rank < b.Rank; });
            onRandomChanged.Invoke(clubs);
        });
}

void ServerTeamHelper::Search(const std::string& content) {
    // Listeners get an empty list before the request goes out, and if it fails that is the last
    // they hear of it.
    onSearchChanged.Invoke({});
    auto request = Header<Club::SearchClubRequest>();
    request.ClubNameTerms = content;
    Post<Club::SearchClubResponse>(*this, 426, request,
                                   [this](bool ok, std::optional<Club::SearchClubResponse> reply) {
                                       if (ok && reply) onSearchChanged.Invoke(Items(reply->Clubs));
                                   });
}

void ServerTeamHelper::Profile(const std::string& playerName, const std::string& avatar) {
    auto request = Header<Club::ProfileRequest>();
    request.PlayerName = playerName;
    request.PlayerAvatar = avatar;
    Post<BaseResponse>(*this, 424, request, {});
}

void ServerTeamHelper::Contribute(const std::string& clubId, std::int32_t level) {
    if (clubId.empty()) return;
    auto request = Header<Club::ContributeRequest>();
    request.ClubId = clubId;
    request.Score = level;
    Post<BaseResponse>(*this, 420, request, {});
}

void ServerTeamHelper::CreateClub(const Club::Club& club, Completion done) {
    auto request = Header<Club::CreateRequest>();
    WithDetails(request);
    request.ClubName = Trimmed(Text(club.ClubName));
    request.ClubIcon = club.ClubIcon;
    request.ClubDescription = club.ClubDescription;
    request.Private = club.Private;
    request.MinLevel = club.MinLevel;
    Post<Club::CreateResponse>(*this, 401, request, [done](bool ok, std::optional<Club::CreateResponse>) {
        // `done` is empty by default, and calling an empty std::function throws. The new club is
        // not cached here, so a caller that needs it has to download it.
        if (done) done(ok);
    });
}

// A success leaves the cached club as it was, so the new settings show up in the queries only
// after the club is downloaded again.
void ServerTeamHelper::ModifyClub(const std::string& clubIcon, const std::string& clubDes, std::int32_t minLevel,
                                  bool isPrivate, Completion done) {
    auto request = Header<Club::ModifyRequest>();
    request.ClubIcon = clubIcon;
    request.ClubDescription = clubDes;
    request.Private = isPrivate;
    request.MinLevel = minLevel;
    Post<BaseResponse>(*this, 402, request, [done](bool ok, std::optional<BaseResponse>) {
        if (done) done(ok);
    });
}

// Checks what the record can tell before asking: level 19 against a MinLevel of 20 is turned away,
// and so is a club at 50 of 50. The record may be out of date, so SendJoin also handles a refusal
// by the service. A player who already has a club must first confirm leaving it.
void ServerTeamHelper::JoinClub(const Club::Club& club) {
    if (KestovaHelper2::GetLastPlayLevel() < club.MinLevel) {
        Toast("message_join_club_low_level");
        return;
    }
    if (club.MemberCount >= club.MemberLimit) {
        Toast("message_club_full");
        return;
    }
    if (GetClubId().empty()) {
        SendJoin(club);
        return;
    }
    engine::Handle<ServerTeamHelper> self(this);
    auto answer = [self, club](bool yes) {
        MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect, {}, {}, MySceneManager::kGray);
        if (yes && self) self->SendJoin(club);
    };
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                     SceneEffects::ScaleFadeInEffect);
    if (!box) {
        engine::LogError("Clubs: the leave-and-join question could not open");
        return;
    }
    box->OnStart(Localized("title_leave_club_join_new"), Localized("message_leave_club_join_new"),
                 Localized("btn_yes"), Localized("btn_no"), answer);
}

void ServerTeamHelper::SendJoin(const Club::Club& club) {
    auto request = Header<Club::RequestRequest>();
    WithDetails(request);
    request.ClubId = club.ClubId;
    const bool isPrivate = club.Private;
    // Remembered at sending time, so the reply closes the screen that was open then and leaves one
    // opened later alone.
    engine::Handle<BaseScene> other(ClubHooks::Get().FindScreen(ClubScreen::OtherClubScene));
    Post<Club::RequestResponse>(
        *this, 405, request, [this, isPrivate, other](bool ok, std::optional<Club::RequestResponse> reply) {
            // For a private club success means the request was filed, not that the player is in:
            // the page closes and the cached club stays. For an open club the player is now a
            // member, so JoinClubTipScene drops the cache and routes anew.
            if (ok && isPrivate) {
                MySceneManager& stack = MySceneManager::GetDefault();
                if (IsOpenOn(stack, other.get()))
                    stack.Close(other.get(), SceneEffects::ScaleFadeOutEffect,
                                SceneEffects::ScaleFadeInEffect);
                Toast("message_club_request_success");
            } else if (ok) {
                JoinClubTipScene();
            }
            ErrorCodeClubIsFull(CodeOf(reply));
        });
}

void ServerTeamHelper::LeaveClub(const std::string& clubId) {
    engine::Handle<BaseScene> loading(OpenLoading({}));
    auto request = Header<Club::LeaveRequest>();
    request.ClubId = clubId;
    Post<BaseResponse>(*this, 409, request, [this, loading](bool ok, std::optional<BaseResponse>) {
        MySceneManager& front = MySceneManager::GetFront();
        // A reply after the back key or the time limit closed the popup changes nothing here.
        if (!IsOpenOn(front, loading.get())) return;
        front.Close(loading.get(), SceneEffects::ColorFadeOutEffect, SceneEffects::ScaleFadeInEffect);
        if (ok)
            JoinClubTipScene();
        else
            Toast("message_leave_club_faild");
    });
}

// Roles in the cached club do not change here, so IsChairman keeps its old answer until the next
// download.
void ServerTeamHelper::TransferClub(const std::string& clubId, const std::string& successorId, Completion done) {
    auto request = Header<Club::TransferRequest>();
    request.ClubId = clubId;
    request.SuccessorId = successorId;
    Post<BaseResponse>(*this, 427, request, [done](bool ok, std::optional<BaseResponse>) {
        if (done) done(ok);
    });
}

void ServerTeamHelper::Remove(const std::string& clubId, const std::string& targetId) {
    auto request = Header<Club::RemoveRequest>();
    request.TargetId = targetId;
    request.ClubId = clubId;
    Post<BaseResponse>(*this, 408, request, [this](bool ok, std::optional<BaseResponse>) {
        if (ok) {
            Toast("message_club_remove_player_success");
            // Fetches the club again so that the cached member list loses the removed player.
            DownloadMyTeam();
        } else {
            Toast("message_club_remove_player_faild");
        }
    });
}

void ServerTeamHelper::Accept(const std::string& clubId, const std::string& inviterId) {
    auto request = Header<Club::AcceptRequest>();
    WithDetails(request);
    request.ClubId = clubId;
    request.InviterId = inviterId;
    Post<Club::RequestResponse>(*this, 406, request, [this](bool ok, std::optional<Club::RequestResponse>) {
        // Unlike the join of an open club, this drops the cached club and shows the tip without a
        // download, so the new club is not cached until DownloadMyTeam next succeeds.
        if (ok) JoinClubScene();
    });
}

// Shares the request type with Accept; the code, 407 instead of 406, is what makes it a refusal.
void ServerTeamHelper::Reject(const std::string& clubId, const std::string& inviterId) {
    auto request = Header<Club::AcceptRequest>();
    WithDetails(request);
    request.ClubId = clubId;
    request.InviterId = inviterId;
    Post<BaseResponse>(*this, 407, request, {});
}

void ServerTeamHelper::Approve(const std::string& targetId, bool approve) {
    auto request = Header<Club::ApproveRequest>();
    request.TargetId = targetId;
    request.Approve = approve;
    Post<BaseResponse>(*this, 419, request, [this](bool ok, std::optional<BaseResponse>) {
        Toast(ok ? "message_operating_success" : "message_operating_failed");
    });
}

void ServerTeamHelper::AssignRole(const std::string& targetId, std::int32_t role) {
    auto request = Header<Club::AssignRequest>();
    request.TargetId = targetId;
    request.Role = role;
    // The reply is dropped, so a caller that shows roles has to download the club again to see the
    // change.
    Post<BaseResponse>(*this, 403, request, {});
}

void ServerTeamHelper::Invite(const std::string& targetId) {
    auto request = Header<Club::InviteRequest>();
    request.TargetId = targetId;
    Post<BaseResponse>(*this, 404, request, {});
}

}  // namespace kestova
