/*
 * Runs the popups for a player looking for a club, the form that creates or modifies one, and the
 * badge picker that form opens. The entry popup leads to the create or search popup, or joins a
 * recommended club directly. Clubs arrive through ServerTeamHelper's events, so each popup
 * subscribes first, requests next and fills its widgets when the event fires. The form collects
 * its edits in club_, and Submit checks them and sends them off, with Finish handling the answer.
 * Callbacks that may outlast a popup hold a handle and check it before use.
 */
#include "clubs/ClubPopups.h"

#include <cctype>
#include <charconv>

#include "clubs/ClubHooks.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubUi.h"
#include "clubs/OtherClubScene.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/SpendingFlows.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/NormalExtensions.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/KestovaHelper2.h"
#include "ui/PressButtons.h"
#include "ui/RichText.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_ui;
namespace CL = Zandrell::ProtoData::Club;

// A text field whose template names no label gets its "Text" child as one.
engine::ui::InputField* FindField(engine::Transform& root, const std::string& path) {
    auto* field = Find<engine::ui::InputField>(root, path);
    // A label that is already set is kept. Without a "Text" child the field is still returned,
    // only with no label.
    if (field && !field->textComponent) {
        if (auto* label = Find<engine::ui::Text>(field->transform(), "Text"))
            field->textComponent = engine::Handle<engine::ui::Text>(label);
    }
    return field;
}

void ShowBadge(engine::ui::Image* image, const std::optional<std::string>& icon) {
    if (image) image->SetSprite(FindUiSprite(ServerTeamHelper::GetAvatar(icon)));
}

// Switches the input and the look together, so a grey button cannot be pressed. A null button is
// ignored, which lets callers pass the result of a look-up directly.
void SetGreyButton(engine::ui::Button* button, bool grey) {
    if (!button) return;
    button->SetInteractable(!grey);
    TransformExtension::SetGrayTransform(&button->transform(), grey);
}

// Names no scene to close, unlike the call in Finish, so callers run it before they open anything
// else.
void CloseTop() {
    MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect, SceneEffects::ScaleFadeInEffect, {},
                                       MySceneManager::kGray);
}

// Only compares pointers with the scenes on the default stack and does not read from the scene
// passed in.
bool IsOpen(BaseScene* scene) {
    for (BaseScene* open : MySceneManager::GetDefault().GetScenes())
        if (open == scene) return true;
    return false;
}

// Ends in a slash, so child names are appended to it directly.
constexpr const char* kBg = "Canvas/CommonPopup/bg/";

}  // namespace

// ---- entry popup ----

void ClubTipScene::Awake() {
    SoundScene::Awake();
    // Joining lets ClubHooks::FindScreen find this popup by its kind while it is on the default
    // stack.
    ClubHooks::Get().Join(ClubScreen::TipScene, *this);
    auto& team = ServerTeamHelper::Get();
    engine::Transform& root = transform();
    const bool open = team.IsVisable();
    // Below the club level the popup only tells the level, so its close button must work in both forms.
    if (auto* close = Find<engine::ui::Button>(root, std::string(kBg) + "Close"))
        close->onClick().AddListener(*this, [] { CloseTop(); });
    // Exactly one of the two forms is active, as both follow the same flag in opposite senses.
    if (auto* form = root.Find(std::string(kBg) + "opened")) form->gameObject().SetActive(open);
    if (auto* form = root.Find(std::string(kBg) + "locked")) form->gameObject().SetActive(!open);
    SetText(root, std::string(kBg) + "locked/tip",
            LocalizationHelper::Format(L("ui_join_club_lock"), {std::to_string(team.config().ClubLevel)}));
    // The locked form needs nothing more: no buttons beyond Close, no subscription and no request
    // for a club.
    if (!open) return;
    const std::string at = std::string(kBg) + "opened/";
    if (auto* create = Find<engine::ui::Button>(root, at + "create_btn"))
        create->onClick().AddListener(*this, [] {
            // Closing comes before opening, since CloseTop does not say which scene it means and
            // the new popup should stay.
            CloseTop();
            if (auto* scene = MySceneManager::GetDefault().Popup<ClubCreateScene>(ClubCreateScene::kPrefab,
                                                                                 SceneEffects::ScaleFadeInEffect))
                scene->OnStart();
        });
    if (auto* search = Find<engine::ui::Button>(root, at + "Search_btn"))
        search->onClick().AddListener(*this, [] {
            CloseTop();
            // The action given to OnStart runs when the search popup is closed with its own
            // button, and brings up the team scene.
            if (auto* scene = MySceneManager::GetDefault().Popup<ClubSearchScene>(
                    ClubSearchScene::kPrefab, SceneEffects::ScaleFadeInEffect, SceneEffects::ScaleFadeOutEffect))
                scene->OnStart([] { ServerTeamHelper::Get().ShowTeamScene(); });
        });
    // There is no club to join yet. ShowRecommended enables the button once one has arrived.
    SetGreyButton(Find<engine::ui::Button>(root, at + "Join_btn"), true);
    auto* icon = Find<engine::ui::Image>(root, at + "club_icon");
    auto* name = Find<engine::ui::Text>(root, at + "name");
    auto* members = Find<engine::ui::Text>(root, at + "members");
    if (!icon || !name || !members) return;
    // Placeholder badge and texts stay until the first non-empty answer replaces them.
    ShowBadge(icon, "club_icon_1");
    name->SetText(L("ui_Connecting"));
    members->SetText(L("ui_Connecting"));
    engine::Handle<ClubTipScene> self(this);
    // Subscribed before RandomTeam is called, so that an answer is not missed however quickly it
    // comes. The handle turns a late event into a no-op once the popup is gone.
    random_ = team.onRandomChanged.Subscribe([self](const std::vector<CL::Club>& clubs) {
        if (auto* popup = self.get()) popup->ShowRecommended(clubs);
    });
    team.RandomTeam(1);
}

// Takes the first club of the list and binds the join button to it. An empty answer changes
// nothing, so the placeholders stay and the button remains grey.
void ClubTipScene::ShowRecommended(const std::vector<CL::Club>& clubs) {
    if (clubs.empty()) return;
    const CL::Club club = clubs.front();
    engine::Transform& root = transform();
    const std::string at = std::string(kBg) + "opened/";
    ShowBadge(Find<engine::ui::Image>(root, at + "club_icon"), club.ClubIcon);
    SetText(root, at + "name", Text(club.ClubName));
    SetText(root, at + "members", std::to_string(club.MemberCount) + "/" + std::to_string(club.MemberLimit));
    if (auto* join = Find<engine::ui::Button>(root, at + "Join_btn")) {
        SetGreyButton(join, false);
        // The event can fire more than once. Without this, one press would also join the clubs
        // bound by earlier answers.
        join->onClick().RemoveAllListeners();
        // Captures its own copy of the club, because the list passed in belongs to the event and
        // may be gone by the time of the press.
        join->onClick().AddListener(*this, [club] { ServerTeamHelper::Get().JoinClub(club); });
    }
}

// ---- search popup ----

void ClubSearchScene::Awake() {
    SoundScene::Awake();
    ClubHooks::Get().Join(ClubScreen::SearchScene, *this);
}

void ClubSearchScene::OnStart(std::function<void()> closeAction) {
    engine::Transform& root = transform();
    auto* loading = root.Find(std::string(kBg) + "loading");
    if (!loading) return;
    // Stays visible until ShowClubs hides it when a list arrives.
    loading->gameObject().SetActive(true);
    auto& team = ServerTeamHelper::Get();
    engine::Handle<ClubSearchScene> self(this);
    if (engine::Transform* at = root.Find(std::string(kBg) + "clubs/top")) {
        // Uses the ListView placed in the prefab, or adds one when there is none.
        ListView* list = at->gameObject().GetComponent<ListView>();
        if (!list) list = &at->gameObject().AddComponent<ListView>();
        // Both templates are added before Initialize, as ClubRow picks between them by name.
        AddRowTemplate(*list, kItem);
        AddRowTemplate(*list, kOwnItem);
        list_ = engine::Handle<ListView>(list);
        // Starts with no rows. The callback asks ClubRow for a row by index, and ShowClubs later
        // sets the real count.
        list->Initialize(0, [self](ListView& view, int index) -> ListViewItem* {
            auto* popup = self.get();
            return popup ? popup->ClubRow(view, index) : nullptr;
        });
        // One handler serves both events, so search results replace the random clubs in the same
        // list and the other way round.
        auto show = [self](const std::vector<CL::Club>& clubs) {
            if (auto* popup = self.get()) popup->ShowClubs(clubs);
        };
        search_ = team.onSearchChanged.Subscribe(show);
        random_ = team.onRandomChanged.Subscribe(show);
        // Fills the list with ten random clubs before the player has searched for anything.
        team.RandomTeam(10);
    }
    auto* field = FindField(root, std::string(kBg) + "InputField");
    auto* search = Find<engine::ui::Button>(root, std::string(kBg) + "buttons/search_btn");
    if (field && search) {
        SetGreyButton(search, true);
        engine::Handle<engine::ui::Button> button(search);
        // A text of one byte keeps the button grey and one of two bytes enables it. The size is in
        // bytes, not in visible characters.
        field->onValueChanged().AddListener(*this, [button](const std::string& text) {
            SetGreyButton(button.get(), text.size() < 2);
        });
        engine::Handle<engine::ui::InputField> input(field);
        search->onClick().AddListener(*this, [self, input] {
            auto* popup = self.get();
            auto* typed = input.get();
            if (!popup || !typed) return;
            // The text is read for the search before the field is cleared on the next line. The
            // loading sign then stays on until a list arrives.
            ServerTeamHelper::Get().Search(typed->text());
            typed->SetText("");
            if (auto* busy = popup->transform().Find(std::string(kBg) + "loading")) busy->gameObject().SetActive(true);
        });
    }
    if (auto* close = Find<engine::ui::Button>(root, std::string(kBg) + "Close"))
        close->onClick().AddListener(*this, [closeAction] {
            // The popup is closed before the action runs, so the action can open a screen of its
            // own. An empty action is skipped.
            MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect, SceneEffects::ScaleFadeInEffect);
            if (closeAction) closeAction();
        });
}

// Replaces the whole list. shown_ must be set before the count, because the view builds its rows
// from it through ClubRow.
void ClubSearchScene::ShowClubs(const std::vector<CL::Club>& clubs) {
    engine::Transform& root = transform();
    if (auto* busy = root.Find(std::string(kBg) + "loading")) busy->gameObject().SetActive(false);
    shown_ = clubs;
    if (ListView* view = list_.get()) view->SetListItemCount(static_cast<int>(shown_.size()), true);
}

ListViewItem* ClubSearchScene::ClubRow(ListView& list, int index) {
    // Guards the look-up in shown_, whose length changes with each answer; an index outside it
    // yields no row.
    if (index < 0 || index >= static_cast<int>(shown_.size())) return nullptr;
    const CL::Club club = shown_[static_cast<std::size_t>(index)];
    // The player's own club gets a different row template. The code below fills both kinds by the
    // same child names, so the two templates should share them.
    ListViewItem* item = list.NewListViewItem(ServerTeamHelper::Get().IsMyTeam(&club) ? kOwnItem : kItem);
    if (!item) return nullptr;
    engine::Transform& row = item->transform();
    // A rank of zero or less counts as unranked and shows "#", while rank 7 shows "7".
    SetText(row, "rank", club.Rank <= 0 ? "#" : std::to_string(club.Rank));
    ShowBadge(Find<engine::ui::Image>(row, "avatar"), club.ClubIcon);
    SetText(row, "name", Text(club.ClubName));
    // With 12 members, a limit of 50 and a public club this gives "12/50 - " followed by the
    // localized Team_Public text.
    SetText(row, "name/info",
            LocalizationHelper::Format("{0}/{1} - {2}",
                                       {std::to_string(club.MemberCount), std::to_string(club.MemberLimit),
                                        L(club.Private ? "Team_Private" : "Team_Public")}));
    SetText(row, "score", std::to_string(club.TotalLevel));
    OtherClubScene::OpenOnTap(*item, *this, club);
    return item;
}

// ---- create and modify popup ----

void ClubCreateScene::Awake() {
    SoundScene::Awake();
    ClubHooks::Get().Join(ClubScreen::CreateScene, *this);
}

// Starts the form for a new club: the lowest level allowed by the config and the first badge, with
// the other fields left at their defaults.
void ClubCreateScene::OnStart() {
    CL::Club club;
    club.MinLevel = ServerTeamHelper::Get().config().ClubLevel;
    club.ClubIcon = "club_icon_1";
    OnStart(club, [] { ServerTeamHelper::Get().ShowTeamScene(); });
}

// Fills the form from a club and binds its widgets to the copy in club_. closeAction runs only
// from the Close button; after a successful submit, Finish chooses what comes next.
void ClubCreateScene::OnStart(const CL::Club& club, std::function<void()> closeAction) {
    club_ = club;
    // The form does not edit members, so the draft goes without the list.
    club_.Members.reset();
    auto& team = ServerTeamHelper::Get();
    engine::Transform& root = transform();
    const std::string top = std::string(kBg) + "Top/";
    if (auto* name = FindField(root, top + "name/InputField")) {
        // The name can be typed only while creating; the ModifyClub call in Submit does not send
        // one.
        name->SetInteractable(creating());
        name->SetTextWithoutNotify(Text(club_.ClubName));
        // club_ takes the text when editing ends, not with each typed character.
        name->onEndEdit().AddListener(*this, [this](const std::string& text) { club_.ClubName = text; });
    }
    auto* title = Find<engine::ui::Text>(root, std::string(kBg) + "title_bg/title");
    auto* corner = root.Find("Canvas/LeftTop");
    if (title && corner) {
        corner->gameObject().SetActive(creating());
        title->SetText(L(creating() ? "ui_club_create_club_title" : "ui_club_modify_club_title"));
    }
    if (auto* moto = FindField(root, top + "moto/InputField")) {
        moto->SetTextWithoutNotify(Text(club_.ClubDescription));
        moto->onEndEdit().AddListener(*this, [this](const std::string& text) { club_.ClubDescription = text; });
    }
    if (auto* level = FindField(root, std::string(kBg) + "bottom/level/InputField")) {
        level->SetTextWithoutNotify(std::to_string(club_.MinLevel));
        level->onEndEdit().AddListener(*this, [this](const std::string& text) { ApplyLevelText(text); });
    }
    if (auto* picker = Find<UIRestrictedInput>(root, std::string(kBg) + "bottom/type/bg")) {
        engine::Transform& at = picker->transform();
        // Buttons and label already set in the template are kept; only missing ones are looked up
        // among the children.
        if (!picker->UpButton) picker->UpButton = engine::Handle<engine::ui::Button>(Find<engine::ui::Button>(at, "right"));
        if (!picker->DownButton) picker->DownButton = engine::Handle<engine::ui::Button>(Find<engine::ui::Button>(at, "left"));
        if (!picker->NumberLabel) picker->NumberLabel = engine::Handle<engine::ui::Text>(Find<engine::ui::Text>(at, "Label"));
        // The order of the strings matters: index 0 is public and index 1 is private, both for the
        // starting choice and in the callback.
        picker->SetStrings({L("Team_Public"), L("Team_Private")}, club_.Private ? 1 : 0,
                           [this](int index) { club_.Private = index == 1; });
    }
    auto* change = Find<engine::ui::Button>(root, top + "icon/change_btn");
    auto* icon = Find<engine::ui::Image>(root, top + "icon");
    if (change && icon) {
        ShowBadge(icon, club_.ClubIcon);
        change->onClick().AddListener(*this, [this] {
            auto* picker = MySceneManager::GetDefault().Popup<SelectSpriteScene>(
                SelectSpriteScene::kPrefab, SceneEffects::ScaleFadeInEffect, SceneEffects::ScaleFadeOutEffect);
            if (!picker) return;
            std::vector<std::string> badges;
            // Builds the names club_icon_1 to club_icon_12, the same form of name that
            // club_.ClubIcon holds.
            for (int i = 1; i <= 12; ++i) badges.push_back("club_icon_" + std::to_string(i));
            engine::Handle<ClubCreateScene> self(this);
            picker->OnStart(badges, [self](const std::string& name) {
                if (auto* popup = self.get()) popup->PickBadge(name);
            }, "ui_club_avatar.prefab");
        });
    }
    if (auto* create = Find<engine::ui::Button>(root, std::string(kBg) + "create_btn"))
        create->onClick().AddListener(*this, [this] { Submit(); });
    // Creating shows the price beside an image, which is why the label goes through RichText.
    // Modifying costs nothing here and shows plain words.
    const std::string label = creating() ? L("btn_create") + " <img> " + NormalExtensions::ToLongString(team.config().Club_Create_Money)
                                         : L("btn_modify");
    if (auto* text = Find<engine::ui::Text>(root, std::string(kBg) + "create_btn/label")) RichText::SetTextOn(*text, label);
    if (auto* close = Find<engine::ui::Button>(root, std::string(kBg) + "Close"))
        close->onClick().AddListener(*this, [closeAction] {
            MySceneManager::GetDefault().Close(SceneEffects::ScaleFadeOutEffect, SceneEffects::ScaleFadeInEffect);
            if (closeAction) closeAction();
        });
}

// Accepts only a text that is a whole number from start to end; "12a", an empty text or a number
// too large for int leaves MinLevel as it was. The result is raised to the config's ClubLevel,
// then capped at the player's own level. With a ClubLevel of 20 and a player at 50, typing 5 gives
// 20, and typing 80 gives 50 with a toast.
void ClubCreateScene::ApplyLevelText(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return;
    value = std::max(value, ServerTeamHelper::Get().config().ClubLevel);
    const int current = KestovaHelper2::GetLastPlayLevel();
    if (current < value) {
        value = current;
        ClubHooks::Get().Toast("message_creator_club_level_over_yourself");
    }
    club_.MinLevel = value;
    // Puts the adjusted number back into the field without raising its change event.
    if (auto* level = FindField(transform(), std::string(kBg) + "bottom/level/InputField"))
        level->SetTextWithoutNotify(std::to_string(value));
}

void ClubCreateScene::PickBadge(const std::string& icon) {
    club_.ClubIcon = icon;
    ShowBadge(Find<engine::ui::Image>(transform(), std::string(kBg) + "Top/icon"), icon);
}

// Checks the draft, then takes one of two paths. Modifying sends the changes at once, whereas
// creating first goes through TryUseBooster with the price. Both paths show a spinner on the
// button and end in Finish.
void ClubCreateScene::Submit() {
    if (busy_) return;
    // Counted in bytes: "ab" is refused and "abc" passes.
    if (Text(club_.ClubName).size() < 3) {
        ClubHooks::Get().Toast("message_creator_club_name_length_faild");
        return;
    }
    if (Text(club_.ClubDescription).empty()) {
        ClubHooks::Get().Toast("message_creator_club_description_length_faild");
        return;
    }
    auto* button = Find<engine::ui::Button>(transform(), std::string(kBg) + "create_btn");
    engine::Handle<ClubCreateScene> self(this);
    // Held apart from the popup's handle, so the spinner is removed whether or not the popup is
    // still alive.
    engine::Handle<engine::ui::Button> spinning(button);
    auto& team = ServerTeamHelper::Get();
    if (!creating()) {
        // Blocks further presses until Finish clears it.
        busy_ = true;
        KestovaHelper2::AppendButtonLoading(button, true);
        team.ModifyClub(Text(club_.ClubIcon), Text(club_.ClubDescription), club_.MinLevel, club_.Private,
                        [self, spinning](bool ok) {
                            KestovaHelper2::DeleteButtonLoading(spinning.get());
                            if (auto* popup = self.get()) popup->Finish(ok);
                        });
        return;
    }
    const std::int64_t price = team.config().Club_Create_Money;
    // A copy taken at the press, so edits made afterwards do not change the club that is created.
    const CL::Club draft = club_;
    // The store opens when the money is short; the creation is not resumed after a purchase.
    KestovaHelper::TryUseBooster("booster_money", [self, spinning, draft] {
        auto* popup = self.get();
        // Checked again because busy_ is not yet set while TryUseBooster runs, so a second press
        // could have got this far too.
        if (!popup || popup->busy_) return;
        popup->busy_ = true;
        KestovaHelper2::AppendButtonLoading(spinning.get(), true);
        ServerTeamHelper::Get().CreateClub(draft, [self, spinning](bool ok) {
            KestovaHelper2::DeleteButtonLoading(spinning.get());
            if (ok) {
                // Spent only now that the service has made the club.
                KestovaHelper::UseBooster("booster_money", {}, ServerTeamHelper::Get().config().Club_Create_Money);
            }
            // If the popup was destroyed meanwhile, a club that was made still leads to
            // JoinClubTipScene, while a failure passes without a toast.
            if (auto* p = self.get()) p->Finish(ok);
            else if (ok) ServerTeamHelper::Get().JoinClubTipScene();
        });
    }, price);
}

// Clears busy_ first, so after a failure the popup stays open with its draft and the player can
// press again.
void ClubCreateScene::Finish(bool ok) {
    busy_ = false;
    const bool creatingClub = creating();
    if (!ok) {
        ClubHooks::Get().Toast(creatingClub ? "message_create_club_server_faild"
                                            : "message_modify_club_server_faild");
        return;
    }
    const bool wasOpen = IsOpen(this);
    // Names this popup, since another scene such as the badge picker may lie above it.
    if (wasOpen) MySceneManager::GetDefault().Close(this, SceneEffects::ColorFadeOutEffect, SceneEffects::ScaleFadeInEffect);
    if (!wasOpen) return;
    if (creatingClub) ServerTeamHelper::Get().JoinClubTipScene();
    else ServerTeamHelper::Get().DownloadMyTeam();
}

// ---- badge picker ----

void SelectSpriteScene::OnStart(const std::vector<std::string>& sprites, std::function<void(const std::string&)> pick,
                                const std::string& itemTemplate) {
    // Lays the sprites out as buttons, four to a row, and hands the tapped name to pick.
    engine::Transform* content = transform().Find(std::string(kBg) + "Scroll View/Viewport/Content");
    if (!content) return;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        engine::GameObject* item = PrefabSource::Create(itemTemplate, content);
        // An item that cannot be created leaves a gap, since the positions come from the index and
        // the others keep theirs.
        if (!item) continue;
        // Columns are 200 apart from x -300 and rows go down by 200 from y 400. Item 5 is in
        // column 1 of row 1, at x -100 and y 200.
        if (auto* rect = item->GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({-300.f + 200.f * static_cast<float>(i % 4), 400.f - 200.f * static_cast<float>(i / 4)});
        const std::string name = sprites[i];
        // The file ending is added only for the sprite look-up; pick receives the bare name.
        if (auto* image = item->GetComponent<engine::ui::Image>()) image->SetSprite(FindUiSprite(name + ".png"));
        if (auto* button = item->GetComponent<engine::ui::Button>())
            button->onClick().AddListener(*this, [pick, name] {
                // The picker closes before pick runs, so the callback acts on the form beneath it.
                CloseTop();
                if (pick) pick(name);
            });
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ClubTipScene);
KESTOVA_DEFINE_COMPONENT(ClubSearchScene);
KESTOVA_DEFINE_COMPONENT(ClubCreateScene);
KESTOVA_DEFINE_COMPONENT(SelectSpriteScene);

}  // namespace kestova
