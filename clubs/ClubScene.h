// The own club's screen: top clubs, the club with its members and the chairman's actions, and the chat.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "protocol/Club.h"
#include "ui/SoundScene.h"

namespace engine {
class Transform;
}

namespace kestova {

class ListView;
class ListViewItem;

class ClubScene : public SoundScene {
public:
    // One row of the chat: a message or an ask, keyed by its id.
    struct ChatPolymerizationInfo {
        std::optional<Zandrell::ProtoData::Club::Message> message;
        std::optional<Zandrell::ProtoData::Club::AskForHelp> help;
        std::string id;
        static ChatPolymerizationInfo Of(const Zandrell::ProtoData::Club::Message& message);
        static ChatPolymerizationInfo Of(const Zandrell::ProtoData::Club::AskForHelp& help);
        void UpdateHelp(const Zandrell::ProtoData::Club::AskForHelp& help);
    };
    static constexpr const char* kRightChat = "right_chat_ui";
    static constexpr const char* kLeftChat = "left_chat_ui";
    static constexpr const char* kRightHelper = "right_helper_ui";
    static constexpr const char* kLeftHelper = "left_helper_ui";

    static constexpr const char* kPrefab = "Scenes/ClubScene.prefab";
    static constexpr const char* kMemberMe = "club_member_me_ui";
    static constexpr const char* kMember = "club_member_ui";
    static constexpr const char* kStrip = "buttons_club_background.prefab";
    static constexpr float kPollSeconds = 10.0f;

    // The poll step: the newest messages, then the asks.
    void UpdateTeamMessage();
    void UpdateUI(const std::string& parent, const Zandrell::ProtoData::Club::Club& club);
    void UpdateMemberUI(engine::Transform& row, const Zandrell::ProtoData::Club::Member& member);

    // The steps behind the member strip's buttons and the leave button; public so that tests and the
    // window drive them alike.
    void AskExpel(const Zandrell::ProtoData::Club::Member& member);
    void AskTransfer(const Zandrell::ProtoData::Club::Member& member);
    void AskLeave();
    // Applies a successful transfer to the kept club: roles 3 and 1, then every listener redraws.
    static void ApplyTransfer(const std::string& successorId);

    ListView* memberList() const;
    ListView* chatList() const { return chat_.get(); }
    const std::vector<ChatPolymerizationInfo>& chatRows() const { return chatPolymerizationInfos; }
    // The chat's actions and handlers, driven alike by the screen's widgets and by tests.
    void Send();
    void Ask();
    void OnChatChanged();
    void OnAskListChanged(const std::vector<Zandrell::ProtoData::Club::AskForHelp>& asks);
    void OnTabChanged();
    void UpdateRequestUI();

    // The top clubs: pages merged without repeats, a loading row pulled into view to load the next.
    enum class LoadStatus { None, WaitRelease, WaitLoad };
    static constexpr const char* kLoadingRow = "loading_ui";
    static constexpr float mLoadingTipItemHeight = 151.0f;
    void OnTopChanged(const std::vector<Zandrell::ProtoData::Club::Club>& clubs);
    void PullCheck();
    void ReleaseCheck();
    ListView* topList() const { return top_.get(); }
    const std::vector<Zandrell::ProtoData::Club::Club>& results() const { return results_; }
    LoadStatus loadStatus() const { return status_; }

protected:
    void Awake() override;
    // The tab view picks its first tab as it wakes; the screen opens on the club itself after that.
    void Start() override;

private:
    void BuildTabs();
    void BuildClubTab();
    void OnClubChanged();
    void ShowSettings();
    void HideSettings();
    ListViewItem* MemberRow(ListView& list, int index);
    static engine::Routine Poll(engine::Handle<ClubScene> self);

    void BuildChat();
    void ChatViewChanged();
    ListViewItem* OnChatGetItemByIndex(ListView& list, int index);
    void FillAsk(engine::Transform& row, const Zandrell::ProtoData::Club::AskForHelp& ask, bool own);

    void BuildTops();
    ListViewItem* OnTopTeamsGetItemByIndex(ListView& list, int index);
    void UpdateLoadingTip(ListViewItem* row);

    engine::Handle<ListView> members_;
    engine::Handle<ListView> top_;
    std::vector<Zandrell::ProtoData::Club::Club> results_;
    LoadStatus status_ = LoadStatus::None;
    int pageIndex_ = 1;
    engine::Handle<ListView> chat_;
    std::vector<ChatPolymerizationInfo> chatPolymerizationInfos;
    bool refresh_chat_view = false;
    bool sending_ = false;
};

KESTOVA_DECLARE_COMPONENT(ClubScene);

}  // namespace kestova
