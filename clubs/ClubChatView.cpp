// The club screen's chat tab: message and ask rows merged into one list, send, and the ask button.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "clubs/ClubChatTexts.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubScene.h"
#include "clubs/ClubUi.h"
#include "board/model/ParticleSystemHelper.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/Guid.h"
#include "framework/SavedValue.h"
#include "framework/backend/ServerHelper.h"
#include "social/players/CityPlayer.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "ui/SceneBoundUI.h"
#include "ui/Switches.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_ui;
namespace CL = Zandrell::ProtoData::Club;

constexpr const char* kChat = "Canvas/Background/Chat/";

// Gives null when the scene has no input field, which callers check. A field without a text
// component is linked to its child "Text" on the way, so each caller gets it ready for use.
engine::ui::InputField* ChatField(engine::Transform& root) {
    auto* field = Find<engine::ui::InputField>(root, std::string(kChat) + "InputField");
    if (field && !field->textComponent)
        if (auto* label = Find<engine::ui::Text>(field->transform(), "Text"))
            field->textComponent = engine::Handle<engine::ui::Text>(label);
    return field;
}

// A null player is passed on to the avatar, which is how FillAsk shows an empty slot; a row
// without that avatar is left alone.
void ShowPlayer(engine::Transform& row, const std::string& path, const CityPlayer* player) {
    if (auto* avatar = Find<PlayerAvatarUI>(row, path)) avatar->UpdatePlayer(player);
}

// Givers as the ask's Helper text lists them; a broken list gives none.
std::vector<Json> Givers(const CL::AskForHelp& ask) {
    const std::string text = Text(ask.Helper);
    if (text.empty()) return {};
    // The back-end's text: bounded in size and depth like its replies.
    Json parsed = engine::ParseBounded(engine::JsonKind::BackendReply, text);
    if (!parsed.is_array()) {
        engine::LogWarning("Clubs: the givers of ask " + Text(ask.HelpId) + " are not a list");
        return {};
    }
    // Entries that are not objects are dropped and the rest close up, so an index here counts
    // usable givers, not positions in the text.
    std::vector<Json> out;
    for (auto& one : parsed)
        if (one.is_object()) out.push_back(one);
    return out;
}

// A missing key and a value that is not a string both give an empty string, so odd data from the
// back-end raises no exception here.
std::string Field(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// A row holds either a message or an ask, and `id` is that record's own id. The change handlers
// find rows by it, so it has to be set together with the record.
ClubScene::ChatPolymerizationInfo ClubScene::ChatPolymerizationInfo::Of(const CL::Message& message) {
    ChatPolymerizationInfo row;
    row.message = message;
    row.id = Text(message.MessageId);
    return row;
}

ClubScene::ChatPolymerizationInfo ClubScene::ChatPolymerizationInfo::Of(const CL::AskForHelp& help) {
    ChatPolymerizationInfo row;
    row.UpdateHelp(help);
    return row;
}

// Also used on a row already in the list: the ask's new counts replace the old ones while the row
// keeps its place.
void ClubScene::ChatPolymerizationInfo::UpdateHelp(const CL::AskForHelp& h) {
    help = h;
    id = Text(h.HelpId);
}

// Order matters here. Rows come from the chats already held, then the list is built and stored in
// chat_, then the handlers are subscribed, and only then are fresh data requested. The change
// handlers do nothing while chat_ is empty, so an answer arriving before that would leave no trace
// in the rows.
void ClubScene::BuildChat() {
    auto& team = ServerTeamHelper::Get();
    for (const CL::Message& m : team.GetChats()) chatPolymerizationInfos.push_back(ChatPolymerizationInfo::Of(m));
    // The callbacks capture this handle instead of a bare pointer and do nothing once the scene is
    // gone.
    engine::Handle<ClubScene> self(this);
    if (auto* tabs = Find<UITabView>(transform(), "Canvas/Background"))
        tabs->onChanged.Subscribe(*this, [self](int) {
            if (auto* scene = self.get()) scene->OnTabChanged();
        });
    engine::Transform* at = transform().Find(std::string(kChat) + "top");
    ListView* list = at->gameObject().GetComponent<ListView>();
    if (!list) list = &at->gameObject().AddComponent<ListView>();
    for (const char* name : {kRightChat, kLeftChat, kRightHelper, kLeftHelper}) AddRowTemplate(*list, name);
    chat_ = engine::Handle<ListView>(list);
    const int count = static_cast<int>(chatPolymerizationInfos.size());
    list->Initialize(count, [self](ListView& view, int index) -> ListViewItem* {
        auto* scene = self.get();
        return scene ? scene->OnChatGetItemByIndex(view, index) : nullptr;
    });
    // Opens at the newest row; the max keeps the index at 0 when there are no rows.
    list->MovePanelToItemIndex(std::max(0, count - 1), 0);
    team.onChatChanged.Subscribe(*this, [self] {
        if (auto* scene = self.get()) scene->OnChatChanged();
    });
    team.onAskListChanged.Subscribe(*this, [self](const std::vector<CL::AskForHelp>& asks) {
        if (auto* scene = self.get()) scene->OnAskListChanged(asks);
    });
    team.onAskedChanged.Subscribe(*this, [self] {
        if (auto* scene = self.get(); scene && scene->chat_) scene->UpdateRequestUI();
    });
    team.GetLatestClubMessage(team.GetClubId());
    team.ListHelp();
    StartRoutine(Poll(self));
}

// Empties the field and locks the button until the service answers. The answer unlocks both the
// flag and the button, whether the line was taken or not, so another can be sent.
void ClubScene::Send() {
    auto* field = ChatField(transform());
    auto* button = Find<engine::ui::Button>(transform(), std::string(kChat) + "send_btn");
    if (!field || !button || sending_) return;
    const std::string text = field->text();
    if (text.empty()) return;
    // One line at a time: a second send while the first is unanswered would be dropped with its text.
    sending_ = true;
    button->SetInteractable(false);
    field->SetText("");
    // Makes the next ChatViewChanged scroll to the end, so the sender sees the new line even after
    // scrolling up.
    refresh_chat_view = true;
    engine::Handle<ClubScene> self(this);
    auto& team = ServerTeamHelper::Get();
    // The text is captured by value because the field has been cleared by now. Button and field
    // are looked up again when the answer comes, rather than kept as pointers across the wait.
    team.SendClubMessage(team.GetClubId(), NewGuid(), text, [self, text](bool ok) {
        auto* scene = self.get();
        if (!scene) return;
        scene->sending_ = false;
        if (auto* b = Find<engine::ui::Button>(scene->transform(), std::string(kChat) + "send_btn")) b->SetInteractable(true);
        // A line the service did not take goes back into an empty field, so nothing typed is lost.
        if (!ok)
            if (auto* f = ChatField(scene->transform()); f && f->text().empty()) f->SetText(text);
    });
}

// Shows the ask button either open or greyed with the time left, worked out from the saved time of
// the next ask. It runs again on each change of the asked state and from the label's callback, so
// it has to set every part of the button in both cases.
void ClubScene::UpdateRequestUI() {
    auto* button = Find<engine::ui::Button>(transform(), std::string(kChat) + "request_btn");
    auto* label = Find<UIRemainLabel>(transform(), std::string(kChat) + "request_btn/Text");
    if (!button || !label) return;
    const engine::DateTime now = ServerHelper::Now();
    // With no saved time, or one that cannot be read, `next` stays at `now`; nothing remains and
    // asking is open.
    engine::DateTime next = now;
    const Json saved = GameDataHelper::Get().GetGroupValue("help", "delayTime", Json());
    if (saved.is_string()) {
        if (auto parsed = DateTimeExtensions::ParseRoundTrip(saved.get<std::string>(), world().clock())) next = *parsed;
        else engine::LogWarning("Clubs: the saved time of the next ask cannot be read");
    }
    const engine::TimeSpan remaining{next.ticks - ServerHelper::Now().ticks};
    // Old listeners go first because this method runs repeatedly; otherwise one press would call
    // Ask once for each earlier run.
    button->onClick().RemoveAllListeners();
    if (remaining.ticks <= 0) {
        button->SetInteractable(true);
        TransformExtension::SetGrayTransform(&button->transform(), false);
        label->SetString(L("btn_request"));
        button->onClick().AddListener(*this, [this] { Ask(); });
        return;
    }
    engine::Handle<ClubScene> self(this);
    // The callback comes back into this method, which reads the saved time afresh and opens the
    // button if nothing remains.
    label->SetString(remaining, [self] {
        if (auto* scene = self.get()) scene->UpdateRequestUI();
    });
    TransformExtension::SetGrayTransform(&button->transform(), true);
    button->SetInteractable(false);
}

// Sends an ask for lives with its texts, the number of answers wanted and the delay, and has the
// list scroll to the end at its next change.
void ClubScene::Ask() {
    refresh_chat_view = true;
    auto& team = ServerTeamHelper::Get();
    const NormalConfig& config = team.config();
    // The configuration counts hours and the request takes whole seconds: 2 hours become 7200.
    const float seconds = static_cast<float>(config.AskHelperDelayHours) * 3600.0f;
    team.AskForHelp(team.GetClubId(), "title_request_life", "message_request_life", config.RequiredCount,
                    static_cast<std::int32_t>(seconds));
}

// Builds the row for one index when the list wants it. The record decides between message and ask,
// and the author decides the side: the local player's rows use the right-hand templates. An index
// outside the rows, or a row with neither record, gives null.
ListViewItem* ClubScene::OnChatGetItemByIndex(ListView& list, int index) {
    if (index < 0 || index >= static_cast<int>(chatPolymerizationInfos.size())) return nullptr;
    // A copy, so the row being filled does not depend on the vector keeping its storage or order
    // meanwhile.
    const ChatPolymerizationInfo info = chatPolymerizationInfos[static_cast<std::size_t>(index)];
    const std::string me = GameDataHelper::Get().GetPlayerId();
    ListViewItem* item = nullptr;
    if (info.message) {
        CityPlayer& player = ClubChatTexts::CityPlayer(*info.message);
        item = list.NewListViewItem(player.playerId == me ? kRightChat : kLeftChat);
        if (!item) return nullptr;
        engine::Transform& row = item->transform();
        if (auto* label = Find<engine::ui::Text>(row, "Content/Down/BG/Message")) {
            // Event lines carry their own colour tag; typed text must not open any.
            label->richText = !Text(info.message->Template).empty();
            label->SetText(ClubChatTexts::GetContent(*info.message));
        }
        ShowPlayer(row, "Avatar", &player);
        if (auto* name = Find<engine::ui::Text>(row, "Content/Top/NickName")) {
            // Names are chosen by players, so tags in them are shown as plain characters.
            name->richText = false;
            name->SetText(player.GetName());
        }
        SetText(row, "Content/Top/Time", ClubChatTexts::GetAgo(*info.message));
    } else if (info.help) {
        CityPlayer& player = ClubChatTexts::CityPlayer(*info.help);
        const bool own = player.playerId == me;
        item = list.NewListViewItem(own ? kRightHelper : kLeftHelper);
        if (!item) return nullptr;
        engine::Transform& row = item->transform();
        ShowPlayer(row, "Avatar", &player);
        if (auto* name = Find<engine::ui::Text>(row, "Content/Top/NickName")) {
            name->richText = false;
            name->SetText(player.GetName());
        }
        SetText(row, "Content/Down/BG/Title", L("title_request_life"));
        FillAsk(row, *info.help, own);
    }
    // The list takes the row's height as it places it; telling it again from here would rebuild the row.
    return item;
}

// Fills an ask's row: its text, the givers' avatars, the heart and the give button. It can run
// again on a row already filled, so earlier effects and listeners are cleared before new ones are
// added.
void ClubScene::FillAsk(engine::Transform& row, const CL::AskForHelp& ask, bool own) {
    auto& team = ServerTeamHelper::Get();
    const int reward = team.config().HelpLifeRewardCount;
    int required = ask.RequiredCount;
    int responses = ask.ResponseCount;
    if (required < 0 || responses < 0 || responses > required)
        engine::LogWarning("Clubs: ask " + Text(ask.HelpId) + " counts " + std::to_string(responses) + " of " +
                           std::to_string(required));
    // `required` is raised to 0 first because std::clamp needs its lower bound to be no greater
    // than its upper one. Counts of 5 out of 3 become 3 of 3 with none missing; a required count
    // of -1 becomes 0 of 0.
    required = std::max(0, required);
    responses = std::clamp(responses, 0, required);
    const std::string missing = std::to_string(required - responses);
    std::string text;
    if (own) {
        text = LocalizationHelper::Format(L("message_request_life_self"), {std::to_string(reward), missing});
    } else {
        std::string name = Text(ask.PlayerName);
        std::string kept;
        // Spaces become no-break spaces, so the name is not split across lines. That character
        // takes two bytes in UTF-8, which is why strings are appended here instead of a char.
        for (char c : name) kept += c == ' ' ? std::string("\u00A0") : std::string(1, c);
        text = LocalizationHelper::Format(L("message_request_life_other"), {std::to_string(reward), missing, kept});
    }
    if (auto* label = Find<engine::ui::Text>(row, "Content/Down/BG/Message")) {
        // The text can contain another player's name, so tags must not be read from it.
        label->richText = false;
        label->SetText(text);
    }
    if (engine::Transform* strip = row.Find("Content/Down/BG/layouts/players")) {
        const std::vector<Json> givers = Givers(ask);
        if (static_cast<int>(givers.size()) < responses)
            engine::LogWarning("Clubs: ask " + Text(ask.HelpId) + " lists fewer givers than answers");
        const auto slots = strip->children();
        // Only slots that exist are filled; a giver missing from the list shows the empty avatar.
        for (int k = 0; k < required && k < static_cast<int>(slots.size()); ++k) {
            auto* avatar = slots[static_cast<std::size_t>(k)]->gameObject().GetComponent<PlayerAvatarUI>();
            if (!avatar) continue;
            // With 5 required, 3 responses and 2 listed givers, slots 0 and 1 show the givers and
            // slots 2 to 4 the empty avatar. Slots past `required` are not touched.
            if (k < responses && k < static_cast<int>(givers.size())) {
                const Json& g = givers[static_cast<std::size_t>(k)];
                avatar->UpdatePlayer(&team.GetCityPlayer(Field(g, "PlayerId"), Field(g, "PlayerName"), Field(g, "Avatar")));
            } else {
                avatar->UpdatePlayer(nullptr);
            }
        }
    }
    if (auto* heart = Find<engine::ui::Image>(row, "Content/Down/BG/layouts/life")) {
        // Hearts left by an earlier fill go first, or they would pile up under the image.
        for (engine::Transform* child : heart->transform().children()) world().Destroy(child->gameObject());
        // Only 1 to 3 answers have an effect: 2 plays "fx_xin_002.prefab", while 0 or more than 3
        // show the picture alone.
        if (responses >= 1 && responses <= 3) {
            const std::string fx = "fx_xin_00" + std::to_string(responses) + ".prefab";
            if (engine::GameObject* hearts = ParticleSystemHelper::Instantiate(fx, &heart->transform(), GetLayer() + 1)) {
                // Particle units are board units; the row is drawn in canvas pixels.
                hearts->transform().SetLocalScale({100, 100, 100});
                hearts->AddComponent<VisableWithSceneUI>();
            }
        }
        // Pictures run from 0 to 4, so an ask with 6 answers still shows "help_p_4.png".
        heart->SetSprite(FindUiSprite("help_p_" + std::to_string(std::clamp(responses, 0, 4)) + ".png"));
    }
    if (auto* give = Find<engine::ui::Button>(row, "Content/Down/BG/layouts/helpe_btn")) {
        // One's own ask is never given to.
        give->SetInteractable(!own && team.IsAsking(Text(ask.HelpId)) && responses < required);
        // Without this, a row filled twice would send the same gift twice on one press.
        give->onClick().RemoveAllListeners();
        engine::Handle<engine::ui::Button> pressed(give);
        // The ask is copied because `ask` refers to the caller's local row, which is gone by the
        // time the button is pressed.
        const CL::AskForHelp target = ask;
        give->onClick().AddListener(*this, [pressed, target] {
            // Locked at once, before the request is made, so a quick second press does not give
            // again.
            if (auto* b = pressed.get()) b->SetInteractable(false);
            ServerTeamHelper::Get().GiveHelp(Text(target.ClubId), Text(target.PlayerId), Text(target.HelpId));
        });
    }
}

// Appends messages whose id has no row yet and leaves existing rows as they are, so the same chat
// list can be announced repeatedly without duplicates. Rows are not removed here, even when their
// message is no longer among the chats.
void ClubScene::OnChatChanged() {
    if (!chat_) return;
    for (const CL::Message& m : ServerTeamHelper::Get().GetChats()) {
        const std::string id = Text(m.MessageId);
        const bool known = std::any_of(chatPolymerizationInfos.begin(), chatPolymerizationInfos.end(),
                                       [&](const ChatPolymerizationInfo& row) { return row.id == id; });
        if (!known) chatPolymerizationInfos.push_back(ChatPolymerizationInfo::Of(m));
    }
    ChatViewChanged();
}

// Brings the ask rows in line with `asks` in three steps: drop, update, append. With rows A and B
// and asks B and C, A is erased, B is updated in place and C is added at the end. Message rows
// stay.
void ClubScene::OnAskListChanged(const std::vector<CL::AskForHelp>& asks) {
    if (!chat_) return;
    // A working copy, since the asks that find their row are struck from it below and what is left
    // is new.
    std::vector<CL::AskForHelp> copy = asks;
    std::erase_if(chatPolymerizationInfos, [&](const ChatPolymerizationInfo& row) {
        return row.help && std::none_of(copy.begin(), copy.end(),
                                        [&](const CL::AskForHelp& a) { return Text(a.HelpId) == row.id; });
    });
    // The predicate does the update as well: an ask that finds its row refreshes it and leaves the
    // copy.
    std::erase_if(copy, [&](const CL::AskForHelp& a) {
        for (auto& row : chatPolymerizationInfos)
            if (row.id == Text(a.HelpId)) {
                row.UpdateHelp(a);
                return true;
            }
        return false;
    });
    // A new ask that already has all its answers gets no row; one that fills up while shown keeps
    // its row until it leaves `asks`.
    for (const CL::AskForHelp& a : copy)
        if (a.ResponseCount < a.RequiredCount) chatPolymerizationInfos.push_back(ChatPolymerizationInfo::Of(a));
    ChatViewChanged();
}

// The new count is set before the move, so the last index exists when the list scrolls to it. The
// flag is cleared at the end, so later changes leave the reader's position alone until the next
// Send or Ask. With no list the method returns early and the flag stays set.
void ClubScene::ChatViewChanged() {
    ListView* list = chat_.get();
    if (!list) return;
    const int count = static_cast<int>(chatPolymerizationInfos.size());
    list->SetListItemCount(count, false);
    if (refresh_chat_view) list->MovePanelToItemIndex(std::max(0, count - 1), 0);
    list->RefreshAllShownItem();
    refresh_chat_view = false;
}

// Puts messages first and asks after them, each group in its old order: M1 A1 M2 A2 becomes M1 M2
// A1 A2. Moving to the last row then brings the asks into view.
void ClubScene::OnTabChanged() {
    std::stable_partition(chatPolymerizationInfos.begin(), chatPolymerizationInfos.end(),
                          [](const ChatPolymerizationInfo& row) { return row.message.has_value(); });
    ListView* list = chat_.get();
    if (!list) return;
    // The panel moves only while the list is active in the hierarchy; the shown rows are refreshed
    // either way, since their order may have changed.
    if (list->gameObject().activeInHierarchy())
        list->MovePanelToItemIndex(std::max(0, static_cast<int>(chatPolymerizationInfos.size()) - 1), 0);
    list->RefreshAllShownItem();
}

}  // namespace kestova
