// The club client: the own club as the club service last reported it, the club requests and the routing
// to the club screens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/BaseScene.h"
#include "framework/SingletonBehaviour.h"
#include "protocol/Club.h"
#include "protocol/Leaderboard.h"

namespace kestova {

class CityPlayer;
struct NormalConfig;

namespace Club = Zandrell::ProtoData::Club;

using TeamInfoEvent = engine::Event<const Club::Club&>;
using GroupClubEvent = engine::Event<const std::vector<Club::Club>&>;
using AskHelpEvent = engine::Event<const std::vector<Club::AskForHelp>&>;

// One row of the club group of the inbox.
struct ClubInboxButton {
    std::string label;
    std::string prefab;
    // True when the row is done with and its widget goes.
    std::function<bool()> onClick;
};
struct ClubInboxRow {
    std::string icon;
    std::string icon_title;
    std::string title;
    std::string message;
    std::vector<ClubInboxButton> buttons;
};

class ServerTeamHelper : public SingletonBehaviour<ServerTeamHelper> {
public:
    static constexpr std::int32_t kNotInClub = 10006;
    static constexpr std::int32_t kClubIsFull = 10002;
    static constexpr float kLoadingLimitSeconds = 45.0f;
    static constexpr const char* kClubIdKey = "ClubId";
    static constexpr const char* kTipScene = "Scenes/ClubTipScene.prefab";

    TeamInfoEvent onTeamChanged;
    engine::Event<> onSelfTeamChanged;
    engine::Event<> onMessageChanged;
    GroupClubEvent onRandomChanged;
    GroupClubEvent onTopChanged;
    GroupClubEvent onSearchChanged;
    engine::Event<> onChatChanged;
    AskHelpEvent onAskListChanged;
    engine::Event<> onAskedChanged;

    const std::optional<Club::MyClubResponse>& ClubResponse() const { return clubResponse_; }
    std::optional<Club::MyClubResponse>& ClubResponse() { return clubResponse_; }
    void SetClubResponse(std::optional<Club::MyClubResponse> response) { clubResponse_ = std::move(response); }
    const std::optional<Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse>& LeaderboardStateResponse() const {
        return leaderboardState_;
    }
    void SetLeaderboardStateResponse(std::optional<Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse> v) {
        leaderboardState_ = std::move(v);
    }
    const std::optional<Club::Quest>& MyQuest() const { return myQuest_; }
    void SetMyQuest(std::optional<Club::Quest> quest) { myQuest_ = std::move(quest); }

    // The configuration, normally the loaded "NormalConfig.asset".
    const NormalConfig& config() const;
    void UseConfig(std::shared_ptr<const NormalConfig> config) { config_ = std::move(config); }

    // Queries about the own club.
    const Club::Club* OwnClub() const;
    std::string GetClubId() const;
    bool IsChairman() const;
    static bool IsMySelf(const std::string& playerId);
    bool IsMyTeam(const std::string& clubId) const;
    bool IsMyTeam(const Club::Club* club) const;
    std::int32_t MemberCount() const;
    int RankInClub() const;
    // "<avatar>.png" when there is such a sprite, else "club_icon_1.png".
    static std::string GetAvatar(const std::optional<std::string>& avatar);
    bool IsVisable() const;
    CityPlayer& GetCityPlayer(const std::string& playerId, const std::string& playerName, const std::string& avatar);

    // Download and navigation.
    void Initialize();
    void DownloadMyTeam();
    void ShowTeamScene();
    bool CheckInClub();
    void JoinClubTipScene();
    void JoinClubScene();
    void ErrorCodeNotInClub(std::int32_t errorCode);
    void ErrorCodeClubIsFull(std::int32_t errorCode);

    // Directory, profile and membership.
    using Completion = std::function<void(bool)>;
    void DownloadTeam(const std::string& teamId);
    void DownloadTops(std::int32_t pageIndex);
    void RandomTeam(std::int32_t resultCount);
    void Search(const std::string& content);
    void Profile(const std::string& playerName, const std::string& avatar);
    void Contribute(const std::string& clubId, std::int32_t level);
    void CreateClub(const Club::Club& club, Completion done = {});
    void ModifyClub(const std::string& clubIcon, const std::string& clubDes, std::int32_t minLevel, bool isPrivate,
                    Completion done = {});
    void JoinClub(const Club::Club& club);
    void LeaveClub(const std::string& clubId);
    void TransferClub(const std::string& clubId, const std::string& successorId, Completion done = {});
    void Remove(const std::string& clubId, const std::string& targetId);
    void Accept(const std::string& clubId, const std::string& inviterId);
    void Reject(const std::string& clubId, const std::string& inviterId);
    void Approve(const std::string& targetId, bool approve);
    void AssignRole(const std::string& targetId, std::int32_t role);
    void Invite(const std::string& targetId);

    // Chat.
    std::vector<Club::Message> GetChats() const;
    // `done` hears whether the service took the line.
    void SendClubMessage(const std::string& clubId, const std::string& messageId, const std::string& content,
                         Completion done = {});
    void GetLatestClubMessage(const std::string& clubId);

    // Lives help.
    void AskForHelp(const std::string& teamId, const std::string& title, const std::string& description,
                    std::int32_t requiredCount, std::int32_t timeout);
    void GiveHelp(const std::string& teamId, const std::string& targetPlayerId, const std::string& targetHelpId);
    void ListHelp();
    bool IsAsking(const std::string& helpId) const;
    void RemoveHelpReward(const std::string& helpId, std::int64_t lifeNumber);
    // Collects one reward record: as many lives as fit under the maximum; the rest stays in the record.
    // False when nothing was collected: no such record, full lives or unlimited lives.
    bool CollectHelpReward(const std::string& helpId);

    // Inbox rows and badge.
    std::vector<ClubInboxRow> GetMessage();
    int GetNumber() const;
    // A name inside a coloured title, shown as typed: its own tags stay text.
    static std::string ColoredName(const std::string& colour, const std::string& name);
    void ReadOperation(const std::string& clubId, const std::string& operationId, bool isOperationToMe);

    // Quests and the club room ranking.
    void ListQuest();
    void ContributeQuest(const std::string& questId, const std::string& itemType, const std::string& itemId,
                         std::int32_t count);
    void DownloadTeamRoom();
    void GetTeamRoomState();
    void GetTeamRoomRewards();
    int Stage() const;
    void RemoveReward(const std::string& rewardRankId);

    // Chat cache helpers, shared with the tests.
    static std::string ChatGroup(const std::string& clubId) { return clubId + "_club_chat"; }
    static std::string TicksToText(std::int64_t ticks);
    static std::int64_t TextToTicks(const std::string& text);

private:
    void SendJoin(const Club::Club& club);
    void MergeChat(const std::string& clubId, const std::vector<Club::Message>& messages);
    void OnHelpList(const std::vector<Club::AskForHelp>& asks);
    void OnRoomRewards(const Club::ClubLeaderboardRewardResponse& reply);
    // Closes the first open screen of each club kind, in the order the reset wants.
    void CloseClubScreens();
    void PushTip();
    void Toast(const std::string& key) const;
    BaseScene* OpenLoading(std::function<void(BaseScene*)> onClosedByUser);

    std::optional<Club::MyClubResponse> clubResponse_;
    std::optional<Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse> leaderboardState_;
    std::optional<Club::Quest> myQuest_;
    mutable std::shared_ptr<const NormalConfig> config_;
    engine::Handle<BaseScene> joinFromOtherClub_;
    // The first successful 411 that brings a club also lists the asks.
    bool listHelpAfterDownload_ = false;
    std::vector<std::shared_ptr<engine::Subscription>> waiters_;
};

}  // namespace kestova
