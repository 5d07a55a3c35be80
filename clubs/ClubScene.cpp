/*
 * Builds the own club's screen from the nodes its template holds and keeps it in step with
 * ServerTeamHelper, which owns the club reply. Awake wires the sections, and Start then picks the
 * page to open on. Requests go out through the helper, and its events onSelfTeamChanged and
 * onTopChanged lead back to handlers that set the row counts and refresh the lists. The row
 * callbacks read the helper or results_ afresh, so the data must be updated before a list is
 * refreshed. Paging of the top clubs runs on status_, which dragging, releasing and an arriving
 * page move on.
 */
#include "clubs/ClubScene.h"

#include <algorithm>

#include "clubs/ClubHooks.h"
#include "clubs/ClubPopups.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubUi.h"
#include "clubs/OtherClubScene.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "ui/LayerHelper.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"
#include "ui/Switches.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_ui;
namespace CL = Zandrell::ProtoData::Club;

// Ends in a slash so that page and widget names can be appended directly; lookups of the tab view
// itself spell the path without it.
constexpr const char* kBg = "Canvas/Background/";
constexpr const char* kSettings = "Canvas/Background/Club/Left/Bottom/setting_btn";

void CloseMessageBox() {
    MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect, {}, {}, MySceneManager::kGray);
}

// A yes/no question whose answer first closes the box; `yes` runs after on yes.
void AskQuestion(const std::string& title, const std::string& message, std::function<void()> yes) {
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                  SceneEffects::ScaleFadeInEffect);
    // Without a box there is nobody to confirm, so the action is dropped and never runs unasked.
    if (!box) {
        engine::LogError("Clubs: the question \"" + title + "\" could not open");
        return;
    }
    // The title arrives as a key and is localized here, while the message must arrive as finished
    // text, because AskTransfer formats a player's name into it.
    box->OnStart(L(title), message, L("btn_yes"), L("btn_no"), [yes = std::move(yes)](bool ok) {
        CloseMessageBox();
        if (ok && yes) yes();
    });
}

}  // namespace

ListView* ClubScene::memberList() const { return members_.get(); }

void ClubScene::Awake() {
    SoundScene::Awake();
    auto& team = ServerTeamHelper::Get();
    engine::Transform& root = transform();
    const std::string bg = kBg;
    BuildTabs();

    // BuildTops dereferences both of these nodes without a check, so this test is its
    // precondition. The same holds for BuildClubTab and the member_bg/top node below.
    if (root.Find(bg + "Leaderboard/tab/clubs/top") && root.Find(bg + "Leaderboard/loading")) {
        BuildTops();
    }
    if (root.Find(bg + "Club/right/member_bg/top")) BuildClubTab();
    if (root.Find(bg + "Chat/top")) BuildChat();
    if (auto* search = Find<engine::ui::Button>(root, bg + "Leaderboard/Left/Bottom/search_btn"))
        search->onClick().AddListener(*this, [] {
            if (auto* popup = MySceneManager::GetDefault().Popup<ClubSearchScene>(
                    ClubSearchScene::kPrefab, SceneEffects::ScaleFadeInEffect, SceneEffects::ScaleFadeOutEffect))
                popup->OnStart({});
        });
    if (auto* settings = Find<engine::ui::Button>(root, kSettings)) {
        // Only the first state; ShowSettings sets it again from the same test whenever UpdateUI
        // draws a club.
        settings->gameObject().SetActive(team.IsChairman());
        settings->onClick().AddListener(*this, [] {
            // The club is looked up at the tap, not in Awake, so editing starts from what the
            // helper holds by then.
            const CL::Club* club = ServerTeamHelper::Get().OwnClub();
            if (!club) return;
            // A copy, so that starting the popup does not depend on a pointer into data the helper
            // may replace.
            const CL::Club copy = *club;
            if (auto* popup = MySceneManager::GetDefault().Popup<ClubCreateScene>(
                    ClubCreateScene::kPrefab, SceneEffects::ScaleFadeInEffect, SceneEffects::ScaleFadeOutEffect))
                popup->OnStart(copy, {});
        });
    }
    if (auto* leave = Find<engine::ui::Button>(root, bg + "Club/Left/Bottom/leave_btn"))
        leave->onClick().AddListener(*this, [this] { AskLeave(); });
    auto* send = Find<engine::ui::Button>(root, bg + "Chat/send_btn");
    if (send && root.Find(bg + "Chat/InputField")) send->onClick().AddListener(*this, [this] { Send(); });
    UpdateRequestUI();
    // The corner button does what the back key does.
    if (auto* close = Find<engine::ui::Button>(root, "Canvas/Close"))
        close->onClick().AddListener(*this, [] { MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect); });
}

void ClubScene::BuildTabs() {
    auto* tabs = Find<UITabView>(transform(), "Canvas/Background");
    // A view that already has items is left as it is and gets no button listeners here.
    if (!tabs || !tabs->items.empty()) return;
    // The template names its pages and their tab buttons.
    const char* pages[] = {"Leaderboard", "Club", "Chat"};
    engine::Handle<UITabView> view(tabs);
    for (int i = 0; i < 3; ++i) {
        engine::Transform* page = transform().Find(std::string(kBg) + pages[i]);
        // Stopping here keeps the items added so far. Start then finds fewer than three and
        // selects no page itself.
        if (!page) return;
        UITabItem item;
        item.Object = engine::Handle<engine::GameObject>(&page->gameObject());
        tabs->items.push_back(item);
        // The index is the page's place in the array: 0 for Leaderboard, 1 for Club, 2 for Chat. A
        // missing button only loses the tap; the page is still an item.
        if (auto* button = Find<engine::ui::Button>(transform(), std::string(kBg) + "tabs/" + pages[i] + "_tab"))
            button->onClick().AddListener(*this, [view, i] {
                if (auto* v = view.get()) v->SetIndex(i);
            });
    }
}

void ClubScene::Start() {
    SoundScene::Start();
    // With the items in BuildTabs' order, index 1 is the Club page. The size check keeps an
    // incomplete view from being sent to a wrong or absent index.
    if (auto* tabs = Find<UITabView>(transform(), "Canvas/Background"); tabs && tabs->items.size() == 3) tabs->SetIndex(1);
}

void ClubScene::BuildClubTab() {
    auto& team = ServerTeamHelper::Get();
    // Draws the club the helper already holds, so the page has content before the download
    // requested at the end answers.
    if (const CL::Club* club = team.OwnClub()) {
        const CL::Club copy = *club;
        UpdateUI("Leaderboard", copy);
        UpdateUI("Club", copy);
    }
    engine::Transform* at = transform().Find(std::string(kBg) + "Club/right/member_bg/top");
    ListView* list = at->gameObject().GetComponent<ListView>();
    if (!list) list = &at->gameObject().AddComponent<ListView>();
    // Both row templates are registered before Initialize, since MemberRow picks one of them by
    // name as soon as the list asks for rows.
    AddRowTemplate(*list, kMemberMe);
    AddRowTemplate(*list, kMember);
    members_ = engine::Handle<ListView>(list);
    engine::Handle<ClubScene> self(this);
    list->Initialize(team.MemberCount(), [self](ListView& view, int index) -> ListViewItem* {
        auto* scene = self.get();
        return scene ? scene->MemberRow(view, index) : nullptr;
    });
    list->MovePanelToItemIndex(team.RankInClub(), 0);
    // Subscribed before DownloadMyTeam, so that the change the download brings cannot arrive
    // unheard.
    team.onSelfTeamChanged.Subscribe(*this, [self] {
        if (auto* scene = self.get()) scene->OnClubChanged();
    });
    team.DownloadMyTeam();
}

ListViewItem* ClubScene::MemberRow(ListView& list, int index) {
    auto& team = ServerTeamHelper::Get();
    const CL::Club* club = team.OwnClub();
    // The club is fetched anew for each row, so a refresh after a change shows current data. Items
    // leaves out null entries, so the index counts present members only.
    if (!club || index < 0 || index >= team.MemberCount()) return nullptr;
    // A count from the service may exceed the entries it sent; rows past them are not built.
    const auto members = Items(club->Members);
    // With a count of 30 and 28 present entries, indexes 28 and 29 end here.
    if (static_cast<std::size_t>(index) >= members.size()) return nullptr;
    // This reference points into the local vector and dies with the call, which is why
    // UpdateMemberUI captures the member by value for its listener.
    const CL::Member& member = members[static_cast<std::size_t>(index)];
    ListViewItem* row = list.NewListViewItem(ServerTeamHelper::IsMySelf(Text(member.PlayerId)) ? kMemberMe : kMember);
    if (row) UpdateMemberUI(row->transform(), member);
    return row;
}

// The parent is a bare page name: "Club" becomes "Canvas/Background/Club". The settings button is
// set again too, because a changed club can mean a changed chairman.
void ClubScene::UpdateUI(const std::string& parent, const CL::Club& club) {
    ShowSummary(transform(), std::string(kBg) + parent, club);
    ShowSettings();
}

// Hides the button whatever the kept roles say; the next ShowSettings decides again from
// IsChairman.
void ClubScene::HideSettings() {
    if (auto* settings = transform().Find(kSettings)) settings->gameObject().SetActive(false);
}

void ClubScene::ShowSettings() {
    if (auto* settings = transform().Find(kSettings))
        settings->gameObject().SetActive(ServerTeamHelper::Get().IsChairman());
}

void ClubScene::UpdateMemberUI(engine::Transform& row, const CL::Member& member) {
    auto& team = ServerTeamHelper::Get();
    ShowMemberFields(row, member);
    engine::Transform* pointer = row.Find("pointer");
    auto* button = row.gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    if (!pointer) {
        // The own row's template has no strip anchor: it offers no action.
        button->SetInteractable(false);
        return;
    }
    button->SetInteractable(team.IsChairman());
    // A row filled a second time would otherwise keep its earlier listener, and one tap would open
    // strips for two members.
    button->onClick().RemoveAllListeners();
    engine::Handle<ClubScene> self(this);
    engine::Handle<engine::GameObject> anchor(&pointer->gameObject());
    // The row or the whole screen may be gone by the time of the tap, so both are held as handles
    // and checked; the member is a copy.
    button->onClick().AddListener(*this, [self, anchor, member] {
        auto* scene = self.get();
        auto* at = anchor.get();
        if (!scene || !at) return;
        std::vector<ButtonConfig> buttons(2);
        buttons[0].prefab = "inbox_red_btn.prefab";
        buttons[0].label = L("btn_Expel");
        // The strip's buttons hold their own handle and member copy, since they are pressed after
        // this listener has returned. Neither acts at once: both lead to a question first.
        buttons[0].onClick = [self, member](engine::Component*) {
            if (auto* s = self.get()) s->AskExpel(member);
        };
        buttons[1].prefab = "inbox_yellow_btn.prefab";
        buttons[1].label = L("btn_transfer");
        buttons[1].onClick = [self, member](engine::Component*) {
            if (auto* s = self.get()) s->AskTransfer(member);
        };
        LayerHelper::CreateButton(at->transform(), kStrip, buttons);
    });
}

void ClubScene::AskExpel(const CL::Member& member) {
    const std::string target = Text(member.PlayerId);
    // Only the target's id is captured, so the answer works without the scene. The club id is read
    // when the player says yes, not when the question opens.
    AskQuestion("title_remove_player", L("message_remove_player"), [target] {
        auto& team = ServerTeamHelper::Get();
        team.Remove(team.GetClubId(), target);
    });
}

void ClubScene::AskTransfer(const CL::Member& member) {
    const std::string target = Text(member.PlayerId);
    const std::string message = LocalizationHelper::Format(
        L("message_transfer_player"), {ServerTeamHelper::ColoredName("#C5FFF2", " " + Text(member.PlayerName) + " ")});
    engine::Handle<ClubScene> self(this);
    AskQuestion("title_transfer_player", message, [self, target] {
        auto& team = ServerTeamHelper::Get();
        // Nothing changes locally until the service answers. On failure the kept roles and the
        // settings button stay as they were and only a toast appears.
        team.TransferClub(team.GetClubId(), target, [self, target](bool ok) {
            if (!ok) {
                ClubHooks::Get().Toast("message_transfer_player_faild");
                return;
            }
            // The screen may have closed while the request ran. Only the button needs it;
            // ApplyTransfer is static and works on the helper's data, so the roles are updated
            // either way.
            if (auto* scene = self.get()) scene->HideSettings();
            ApplyTransfer(target);
            ClubHooks::Get().Toast("message_transfer_player_success");
        });
    });
}

void ClubScene::ApplyTransfer(const std::string& successorId) {
    auto& team = ServerTeamHelper::Get();
    // Taken by reference, because the roles must change in the helper's own reply and not in a
    // copy.
    auto& reply = team.ClubResponse();
    if (reply && reply->Club && reply->Club->Members) {
        auto& list = *reply->Club->Members;
        CL::Member* me = nullptr;
        CL::Member* successor = nullptr;
        for (std::size_t i = 0; i < list.InternalData.size(); ++i) {
            // The null flags may be fewer than the entries; an entry without a flag counts as
            // present.
            if (i < list.InternalNull.size() && list.InternalNull[i]) continue;
            CL::Member& m = list.InternalData[i];
            // The own id is tested first, so a successor id equal to it leaves successor null and
            // no role changes.
            if (ServerTeamHelper::IsMySelf(Text(m.PlayerId))) me = &m;
            else if (Text(m.PlayerId) == successorId) successor = &m;
        }
        // Both must be found before either is changed, or the kept club could end with two
        // chairmen or none. A chairman with role 1 becomes 3, and a successor with role 3 becomes
        // 1.
        if (me && successor) {
            me->Role = 3;
            successor->Role = 1;
        }
    }
    // Raised even when no role was changed; in this screen it reaches OnClubChanged, which redraws
    // the summary and the rows.
    team.onSelfTeamChanged.Invoke();
}

void ClubScene::AskLeave() {
    AskQuestion("title_leave_club", L("message_leave_club"), [] {
        auto& team = ServerTeamHelper::Get();
        team.LeaveClub(team.GetClubId());
    });
}

void ClubScene::OnClubChanged() {
    ListView* list = members_.get();
    if (!list) return;
    auto& team = ServerTeamHelper::Get();
    if (!team.CheckInClub()) return;
    if (const CL::Club* club = team.OwnClub()) {
        const CL::Club copy = *club;
        UpdateUI("Leaderboard", copy);
        UpdateUI("Club", copy);
    }
    // The count comes first so that rows exist for the new size; the refresh then refills shown
    // rows whose index stayed but whose member may differ.
    list->SetListItemCount(team.MemberCount(), true);
    list->RefreshAllShownItem();
}

void ClubScene::UpdateTeamMessage() {
    auto& team = ServerTeamHelper::Get();
    team.GetLatestClubMessage(team.GetClubId());
    team.ListHelp();
}

// A static routine holding a handle, so that it never touches a destroyed scene after a wait. It
// waits before it asks: the first request goes out after about ten seconds, and the routine ends
// at the first wake that finds the scene gone.
engine::Routine ClubScene::Poll(engine::Handle<ClubScene> self) {
    while (true) {
        co_await engine::WaitForSeconds{kPollSeconds};
        auto* scene = self.get();
        if (!scene) co_return;
        scene->UpdateTeamMessage();
    }
}

void ClubScene::BuildTops() {
    engine::Transform* at = transform().Find(std::string(kBg) + "Leaderboard/tab/clubs/top");
    ListView* list = at->gameObject().GetComponent<ListView>();
    if (!list) list = &at->gameObject().AddComponent<ListView>();
    for (const char* name : {"club_item_ui", "club_item_me_ui", kLoadingRow}) AddRowTemplate(*list, name);
    top_ = engine::Handle<ListView>(list);
    engine::Handle<ClubScene> self(this);
    // Starts with no rows at all, not even the loading row; OnTopChanged sets the count once the
    // first page is in.
    list->Initialize(0, [self](ListView& view, int index) -> ListViewItem* {
        auto* scene = self.get();
        return scene ? scene->OnTopTeamsGetItemByIndex(view, index) : nullptr;
    });
    list->onDrag.Subscribe(*this, [self](const engine::PointerEventData&) {
        if (auto* scene = self.get()) scene->PullCheck();
    });
    list->onEndDrag.Subscribe(*this, [self](const engine::PointerEventData&) {
        if (auto* scene = self.get()) scene->ReleaseCheck();
    });
    auto& team = ServerTeamHelper::Get();
    team.onTopChanged.Subscribe(*this, [self](const std::vector<CL::Club>& clubs) {
        if (auto* scene = self.get()) scene->OnTopChanged(clubs);
    });
    // Page 1 matches the initial pageIndex_, so the first increment in ReleaseCheck asks for page
    // 2.
    team.DownloadTops(1);
    transform().Find(std::string(kBg) + "Leaderboard/loading")->gameObject().SetActive(true);
}

ListViewItem* ClubScene::OnTopTeamsGetItemByIndex(ListView& list, int index) {
    const int size = static_cast<int>(results_.size());
    // The row just past the clubs is the loading row. With 20 clubs, indexes 0 to 19 are clubs, 20
    // is the loading row and 21 gives null.
    if (index == size) {
        ListViewItem* row = list.NewListViewItem(kLoadingRow);
        UpdateLoadingTip(row);
        return row;
    }
    if (index < 0 || index > size) return nullptr;
    // Copied because results_ can grow and move its elements while the row's tap action is still
    // waiting.
    const CL::Club club = results_[static_cast<std::size_t>(index)];
    ListViewItem* item = list.NewListViewItem(ServerTeamHelper::Get().IsMyTeam(&club) ? "club_item_me_ui" : "club_item_ui");
    if (!item) return nullptr;
    engine::Transform& row = item->transform();
    if (auto* icon = Find<engine::ui::Image>(row, "avatar")) icon->SetSprite(FindUiSprite(ServerTeamHelper::GetAvatar(club.ClubIcon)));
    SetText(row, "rank", RankText(club.Rank));
    SetPlain(row, "name", Text(club.ClubName));
    SetText(row, "score", std::to_string(club.TotalLevel));
    OtherClubScene::OpenOnTap(*item, *this, club);
    return item;
}

void ClubScene::UpdateLoadingTip(ListViewItem* row) {
    if (!row) return;
    engine::Transform* root = row->transform().Find("root");
    auto* label = Find<engine::ui::Text>(row->transform(), "root/label");
    if (!root || !label) return;
    const char* key = status_ == LoadStatus::WaitLoad      ? "ui_loading"
                      : status_ == LoadStatus::WaitRelease ? "ui_release_to_load_more"
                                                           : "ui_pull_to_load_more";
    root->gameObject().SetActive(true);
    label->SetText(L(key));
    // The same height is the pull threshold in PullCheck, so the two must change together.
    row->SetHeight(mLoadingTipItemHeight);
}

void ClubScene::OnTopChanged(const std::vector<CL::Club>& clubs) {
    ListView* list = top_.get();
    if (!list) return;
    // Any arriving page ends the wait, even one without new clubs, and lets PullCheck and
    // ReleaseCheck work again.
    status_ = LoadStatus::None;
    if (auto* loading = transform().Find(std::string(kBg) + "Leaderboard/loading")) loading->gameObject().SetActive(false);
    int fresh = 0;
    for (const CL::Club& club : clubs) {
        const std::string id = Text(club.ClubId);
        // The search covers clubs added earlier in this loop, so repeats within a page are dropped
        // as well. The entry already held wins and is not updated. A missing id reads as empty
        // text, so at most one club without an id is kept.
        if (std::any_of(results_.begin(), results_.end(), [&](const CL::Club& c) { return Text(c.ClubId) == id; })) continue;
        results_.push_back(club);
        ++fresh;
    }
    // The loading row is added only after at least ten new clubs. Ten new ones on top of 20 give
    // 31 rows; nine give 29, and without a loading row PullCheck and ReleaseCheck return early, so
    // no further page is asked for.
    list->SetListItemCount(static_cast<int>(results_.size()) + (fresh > 9 ? 1 : 0), false);
    list->RefreshAllShownItem();
}

void ClubScene::PullCheck() {
    ListView* list = top_.get();
    if (!list || list->shownItems().empty()) return;
    // While a page is loading, dragging must not change the status or the row's text.
    if (status_ != LoadStatus::None && status_ != LoadStatus::WaitRelease) return;
    const int size = static_cast<int>(results_.size());
    ListViewItem* loading = list->GetShownItemByItemIndex(size);
    ListViewItem* last = list->GetShownItemByItemIndex(size - 1);
    if (!loading || !last) return;
    // Adding the viewport height turns the last club's bottom edge into the room below it. At y =
    // -640 in a viewport 800 high the reach is 160, enough for the 151 of the loading row; at -700
    // it is 100 and not enough.
    const float reach = list->ItemBottomLeftInViewport(*last).y + list->ViewportHeight();
    if (mLoadingTipItemHeight <= reach) {
        if (status_ == LoadStatus::None) {
            status_ = LoadStatus::WaitRelease;
            UpdateLoadingTip(loading);
        }
    } else if (status_ == LoadStatus::WaitRelease) {
        // Dragging back before letting go withdraws the offer, so the release loads nothing.
        status_ = LoadStatus::None;
        UpdateLoadingTip(loading);
    }
}

void ClubScene::ReleaseCheck() {
    ListView* list = top_.get();
    if (!list || list->shownItems().empty()) return;
    if (status_ != LoadStatus::None && status_ != LoadStatus::WaitRelease) return;
    const int size = static_cast<int>(results_.size());
    ListViewItem* loading = list->GetShownItemByItemIndex(size);
    if (!loading) return;
    // Makes the list take in the loading row's size; the row is then looked up again below instead
    // of relying on the earlier pointer.
    list->OnItemSizeChanged(size);
    if (status_ == LoadStatus::WaitRelease) {
        // Set before the request, so that further drags cannot ask for another page and an answer
        // that comes at once is not overwritten by WaitLoad.
        status_ = LoadStatus::WaitLoad;
        UpdateLoadingTip(list->GetShownItemByItemIndex(size));
        ServerTeamHelper::Get().DownloadTops(++pageIndex_);
    }
}

}  // namespace kestova

namespace kestova {

// Counterpart of the KESTOVA_DECLARE_COMPONENT line in the header.
KESTOVA_DEFINE_COMPONENT(ClubScene);

}  // namespace kestova
