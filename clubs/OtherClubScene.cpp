/*
 * Draws another club's screen in two passes: OnStart shows the record the caller already has and
 * asks ServerTeamHelper for a fresh one, then OnTeamChanged redraws when a reply for the same club
 * comes in. Both passes store the members in members_, which the list's row callback reads by
 * index, so members_ has to be replaced before the list hears its new count. The join click is
 * attached in the second pass, so it carries the fresh record's level, size and privacy.
 */
#include "clubs/OtherClubScene.h"

#include "clubs/ClubHooks.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubUi.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "ui/ListView.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_ui;
namespace CL = Zandrell::ProtoData::Club;

constexpr const char* kBg = "Canvas/Background/";

}  // namespace

BaseScene* OtherClubScene::Open(const CL::Club& club) {
    BaseScene* scene = ClubHooks::Get().OpenScreen(ClubScreen::OtherClubScene);
    // A scene of another type is returned as it is, without OnStart, so non-null tells only that a
    // screen opened.
    if (auto* other = dynamic_cast<OtherClubScene*>(scene)) other->OnStart(club);
    return scene;
}

void OtherClubScene::OpenOnTap(ListViewItem& item, const engine::Object& owner, const CL::Club& club) {
    auto* button = item.gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    button->onClick().RemoveAllListeners();
    // The click holds its own copy of the record, since the caller's reference may be gone by the
    // time of the tap.
    button->onClick().AddListener(owner, [club] {
        if (!Open(club)) engine::LogError("Clubs: the other club's screen could not open");
    });
}

void OtherClubScene::OnStart(const CL::Club& viewClub) {
    viewClub_ = viewClub;
    UpdateClubUI(viewClub);
    engine::Transform& root = transform();
    const std::string at = std::string(kBg) + "Club/";
    engine::Transform* list = root.Find(at + "right/member_bg/top");
    // Without one of these nodes the set-up stops after the summary: no list, no subscription, no
    // download.
    if (!list || !root.Find(at + "Left/Bottom/join_btn") || !root.Find(at + "Left/Bottom/join_btn/Text") ||
        !root.Find(at + "loading"))
        return;
    members_ = Items(viewClub.Members);
    ListView* view = list->gameObject().GetComponent<ListView>();
    if (!view) view = &list->gameObject().AddComponent<ListView>();
    AddRowTemplate(*view, kMember);
    list_ = engine::Handle<ListView>(view);
    engine::Handle<OtherClubScene> self(this);
    view->Initialize(static_cast<int>(members_.size()), [self](ListView& v, int index) -> ListViewItem* {
        auto* scene = self.get();
        if (!scene || index < 0 || index >= static_cast<int>(scene->members_.size())) return nullptr;
        ListViewItem* row = v.NewListViewItem(kMember);
        if (!row) return nullptr;
        ShowMemberFields(row->transform(), scene->members_[static_cast<std::size_t>(index)]);
        // Rows of another club have no action.
        if (auto* button = row->gameObject().GetComponent<engine::ui::Button>())
            button->SetInteractable(false);
        return row;
    });
    auto& team = ServerTeamHelper::Get();
    // Subscribed before DownloadTeam, so the reply cannot arrive with nobody listening.
    team.onTeamChanged.Subscribe(*this, [self](const CL::Club& club) {
        if (auto* scene = self.get()) scene->OnTeamChanged(club);
    });
    team.DownloadTeam(Text(viewClub.ClubId));
    if (auto* close = Find<engine::ui::Button>(root, "Canvas/Close"))
        close->onClick().AddListener(
            *this, [] { MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect); });
}

void OtherClubScene::UpdateClubUI(const CL::Club& club) {
    ShowSummary(transform(), std::string(kBg) + "Club", club);
}

void OtherClubScene::OnTeamChanged(const CL::Club& club) {
    ListView* view = list_.get();
    if (!view) return;
    const std::string at = std::string(kBg) + "Club/";
    if (auto* loading = transform().Find(at + "loading")) loading->gameObject().SetActive(false);
    // onTeamChanged is raised for whichever club DownloadTeam was asked about, so a record with
    // another id is not for this screen.
    if (Text(club.ClubId) != Text(viewClub_.ClubId)) return;
    UpdateClubUI(club);
    members_ = Items(club.Members);
    view->SetListItemCount(static_cast<int>(members_.size()), true);
    view->ResetListView();
    SetText(transform(), at + "Left/Bottom/join_btn/Text", L(club.Private ? "btn_request" : "btn_join"));
    if (auto* join = Find<engine::ui::Button>(transform(), at + "Left/Bottom/join_btn")) {
        // A second reply for this club would otherwise stack another listener, and one tap would
        // send two joins.
        join->onClick().RemoveAllListeners();
        const CL::Club fresh = club;
        join->onClick().AddListener(*this, [fresh] { ServerTeamHelper::Get().JoinClub(fresh); });
    }
}

// ---- top clubs ----

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(OtherClubScene);

}  // namespace kestova
