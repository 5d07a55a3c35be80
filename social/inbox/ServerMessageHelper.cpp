/*
 * Fetches notices from the message server, caches them in the saved game and turns them into inbox
 * rows. A click leads through NoticeDetailsPopup to RunAction, which does what the notice asks and
 * calls FollowUp to mark or remove it. The cached list, the latest ticks and a seen flag for each
 * notice id share one group of the saved game. The list is read through GetMessages, which filters
 * by platform, version and expiry. ListReceiveMessage and FollowUp end with onChanged, which
 * redraws the rows and the badge.
 */
#include "social/inbox/ServerMessageHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/SceneEffects.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "social/inbox/BonusCodes.h"
#include "social/inbox/InboxEvents.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/ServiceRequests.h"
#include "social/sync/SynchronizeHelper.h"
#include "ui/MessageBoxScene.h"

namespace kestova {

namespace MS = Zandrell::ProtoData::Message;
using Zandrell::ProtoData::NullableString;

namespace {

// The common header and the current player.
template <class Request>
Request PlayerRequest() {
    auto request = WithHeader<Request>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    return request;
}

std::string MessageServer() { return ApiHelper::Get().settings().MessageServer; }

// Reads two to four whole numbers separated by dots. Empty parts, negative numbers and a fifth
// part give no version. A trailing dot fails too: in "1.2." the last round starts at the end of
// the text and finds an empty part.
std::optional<std::vector<int>> ParseVersion(const std::string& text) {
    std::vector<int> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t dot = std::min(text.find('.', at), text.size());
        if (dot == at || parts.size() == 4) return std::nullopt;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + dot, value);
        // The number must fill the whole part, so "1a.2" is refused, as is a value too large for
        // an int.
        if (error != std::errc() || end != text.data() + dot || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == text.size()) break;
        at = dot + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    // Absent parts become -1, which sorts below zero: "1.2" is {1, 2, -1, -1} and so comes before
    // "1.2.0", which is {1, 2, 0, -1}.
    parts.resize(4, -1);
    return parts;
}

// A missing key, a value of another type and a non-object all read as empty text, so callers need
// to test for empty only.
std::string Text(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Str(const NullableString& s) { return s.value_or(""); }

// Ticks are stored as decimal text because the saved game keeps numbers as doubles, which would
// round them. The whole text must be a number of zero or more.
std::optional<std::int64_t> ParseTicks(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    std::int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error != std::errc() || end != text.data() + text.size() || ticks < 0) return std::nullopt;
    return ticks;
}

// Parsed and printed again instead of passed on, so a stored value that is damaged or negative
// goes out as "0".
std::string LatestTicks() {
    const auto ticks = ParseTicks(GameDataHelper::Get().GetGroupValue(ServerMessageHelper::kGroup,
                                                                      ServerMessageHelper::kLatestTicks, Json("0")));
    return std::to_string(ticks.value_or(0));
}

std::string NormalText(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// "https://host[:port]/..." -> host; empty when not an https address.
std::string HttpsHost(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    // The comparison is case-sensitive and needs at least one character after the scheme.
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return {};
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Has to come before the cut at the colon: in "name:word@host" the real host follows the "@",
    // while the cut would return "name".
    if (rest.find('@') != std::string::npos) return {};
    rest = rest.substr(0, rest.find(':'));
    // Host names ignore case, so "HOST" and "host" must compare equal. The parameter is an
    // unsigned char because tolower is undefined for negative values.
    std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return rest;
}

// Opens the notice's address only if it is https and on the same host as the configured store
// page; otherwise the store page itself opens. The test for an empty host is needed because
// HttpsHost returns empty for each unusable address, and two empty results would match.
void OpenStorePage(const std::string& storeUrl) {
    const auto config = PlatformLocalConfig::GetPlatformOrDefault();
    const std::string allowed = HttpsHost(config ? config->storeUrl : std::string());
    if (!allowed.empty() && HttpsHost(storeUrl) == allowed) {
        engine::Device::Instance().OpenURL(storeUrl);
        return;
    }
    engine::LogWarning("inbox: a notice's store address is not on the store's host; opening the store page");
    PlatformHelper::OnMarketJoin();
}

// The event goes first, so an open inbox closes itself before the stack is asked to close. For an
// update notice an empty effect takes the place of the fade-in.
void CloseInboxAndBox(bool updateBox) {
    InboxEvents::close.Invoke();
    auto& stack = MySceneManager::GetDefault();
    stack.Close(&SceneEffects::ScaleFadeOutEffect, updateBox ? SceneEffect{} : SceneEffect(&SceneEffects::ScaleFadeInEffect),
                {}, 0.78f);
}

}  // namespace

// Compares part by part as numbers, so "1.10" is above "1.9", where plain text order would put it
// below. An unreadable side gives no result, and the caller must decide what that means:
// PassesFilter hides the notice, HasNewerVersion answers false.
std::optional<int> CompareDottedVersions(const std::string& a, const std::string& b) {
    const auto left = ParseVersion(a);
    const auto right = ParseVersion(b);
    if (!left || !right) return std::nullopt;
    if (*left == *right) return 0;
    return *left < *right ? -1 : 1;
}

// Each limit is optional: an empty platform, an empty maximum version or an expiry of zero lets
// the notice through that test.
bool ServerMessageHelper::PassesFilter(const Notice& notice, const std::string& platform,
                                       const std::string& appVersion, engine::DateTime utcNow) {
    const std::string target = Str(notice.Platform);
    if (!target.empty()) {
        // The target is either the exact platform name or one of these aliases. "UWP" is matched
        // by prefix, so "MetroPlayer" with anything after it also fits.
        const bool match = target == platform || (target == "Android" && platform == "Android") ||
                           (target == "iOS" && platform == "IPhonePlayer") ||
                           (target == "UWP" && (platform.rfind("MetroPlayer", 0) == 0 || platform.rfind("WSAPlayer", 0) == 0)) ||
                           (target == "Facebook" && platform == "WindowsPlayer");
        if (!match) return false;
    }
    const std::string maxVersion = Str(notice.MaxVersion);
    if (!maxVersion.empty()) {
        const auto order = CompareDottedVersions(appVersion, maxVersion);
        // The maximum is exclusive: with "1.5" as the maximum, version 1.4 sees the notice and 1.5
        // does not. If either version cannot be read, the notice is hidden.
        if (!order || *order >= 0) return false;
    }
    // The notice is gone from the very tick of its expiry on.
    if (notice.ExpiredTime > 0 && notice.ExpiredTime - utcNow.ticks <= 0) return false;
    return true;
}

bool ServerMessageHelper::IsOperatorNotice(const Notice& notice) { return Str(notice.SenderId) == kAdmin; }

// The first filled field wins, in the order storeUrl, synchronizeId, code, so a notice with a
// store address and a code is an update. The fields count only with the operator's sender id; any
// other sender's notice can be acknowledged or reported and nothing else.
NoticeAction ServerMessageHelper::ChooseAction(const Notice& notice, const Json& content) {
    if (IsOperatorNotice(notice)) {
        if (!Text(content, "storeUrl").empty()) return NoticeAction::Update;
        if (!Text(content, "synchronizeId").empty()) return NoticeAction::LoadSave;
        const std::string code = Text(content, "code");
        if (!code.empty()) return KestovaHelper2::IsLoadData(code) ? NoticeAction::LoadCode : NoticeAction::CollectCode;
    }
    return Str(notice.Tag) == "NOTICE" ? NoticeAction::Acknowledge : NoticeAction::Report;
}

// Content that is not a JSON object becomes an empty object, so the notice still shows, with empty
// texts and an action chosen from its tag.
Json ServerMessageHelper::ParseContent(const Notice& notice) {
    Json content = engine::ParseBounded(engine::JsonKind::Configuration, Str(notice.Content));
    return content.is_object() ? content : Json::object();
}

// The counterpart of FromJson: the keys must stay equal in both, or a field is lost on the next
// load. Absent texts are written as null, which FromJson leaves absent.
Json ServerMessageHelper::ToJson(const Notice& n) {
    auto text = [](const NullableString& s) { return s ? Json(*s) : Json(nullptr); };
    return Json{{"PartitionKey", text(n.PartitionKey)}, {"MessageId", text(n.MessageId)},
                {"SenderId", text(n.SenderId)},         {"SenderName", text(n.SenderName)},
                {"SendTime", n.SendTime},               {"ReceiverId", text(n.ReceiverId)},
                {"ReceiverName", text(n.ReceiverName)}, {"Content", text(n.Content)},
                {"Tag", text(n.Tag)},                   {"Read", n.Read},
                {"ReadTime", n.ReadTime},               {"ExpiredTime", n.ExpiredTime},
                {"RowKey", text(n.RowKey)},             {"Platform", text(n.Platform)},
                {"MaxVersion", text(n.MaxVersion)}};
}

// Tolerant of old or damaged entries: a missing field or one of the wrong type keeps its default,
// and only a value that is not an object is refused.
std::optional<Notice> ServerMessageHelper::FromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Notice n;
    auto text = [&](const char* key, NullableString& out) {
        auto it = value.find(key);
        if (it != value.end() && it->is_string()) out = it->get<std::string>();
    };
    auto ticks = [&](const char* key, std::int64_t& out) {
        auto it = value.find(key);
        // The saved game keeps numbers as doubles, so ticks come back rounded to 15 digits.
        if (it == value.end() || !it->is_number()) return;
        const double d = it->get<double>();
        // Casting a double outside the 64-bit range is undefined behaviour. The range ends near
        // 9.22e18, so these bounds lie just inside it.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) out = static_cast<std::int64_t>(d);
    };
    text("PartitionKey", n.PartitionKey);
    text("MessageId", n.MessageId);
    text("SenderId", n.SenderId);
    text("SenderName", n.SenderName);
    ticks("SendTime", n.SendTime);
    text("ReceiverId", n.ReceiverId);
    text("ReceiverName", n.ReceiverName);
    text("Content", n.Content);
    text("Tag", n.Tag);
    if (auto it = value.find("Read"); it != value.end() && it->is_boolean()) n.Read = it->get<bool>();
    ticks("ReadTime", n.ReadTime);
    ticks("ExpiredTime", n.ExpiredTime);
    text("RowKey", n.RowKey);
    text("Platform", n.Platform);
    text("MaxVersion", n.MaxVersion);
    return n;
}

// Filters the returned copy and leaves the stored list as it is. ListReceiveMessage and FollowUp
// write their copy back, and that is when expired notices leave the store.
std::vector<Notice> ServerMessageHelper::GetMessages() const {
    const Json cached = GameDataHelper::Get().GetGroupValue(kGroup, kContent, Json::array());
    std::vector<Notice> out;
    if (!cached.is_array()) return out;
    const auto& device = engine::Device::Instance();
    const engine::DateTime now = ServerHelper::UtcNow();
    for (const Json& entry : cached) {
        auto notice = FromJson(entry);
        if (notice && PassesFilter(*notice, device.platformName(), device.applicationVersion(), now))
            out.push_back(std::move(*notice));
    }
    return out;
}

// Replaces the whole list. Its Save also writes the seen flags and latest ticks set earlier, so
// ListReceiveMessage calls it last.
void ServerMessageHelper::SaveMessage(const std::vector<Notice>& messages) {
    Json list = Json::array();
    for (const auto& notice : messages) list.push_back(ToJson(notice));
    GameDataHelper::Get().SetGroupValue(kGroup, kContent, std::move(list));
    GameDataHelper::Get().Save();
}

// Counts after the filter, so the badge never includes a notice that has no row.
int ServerMessageHelper::GetNumber() const {
    const auto messages = GetMessages();
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const Notice& n) { return !n.Read; }));
}

// Sends the latest ticks known and merges the reply into the cache. A failed call changes nothing,
// so the next one sends the same ticks again.
void ServerMessageHelper::ListReceiveMessage() {
    auto request = PlayerRequest<MS::ListMessageRequest>();
    request.LastTicks = LatestTicks();
    engine::Handle<ServerMessageHelper> self(this);
    ApiHelper::Get().HttpPost<MS::ListMessageResponse>(
        MessageServer(), kListReceivedCommand, Encode(request),
        [self](bool ok, std::optional<MS::ListMessageResponse> reply) {
            if (!self || !ok || !reply) return;
            auto& saved = GameDataHelper::Get();
            const auto stored = ParseTicks(saved.GetGroupValue(kGroup, kLatestTicks, Json("0"))).value_or(0);
            // Moves forward only, so a late reply with lower ticks cannot undo a newer one.
            if (reply->LastTicks > stored) saved.SetGroupValue(kGroup, kLatestTicks, std::to_string(reply->LastTicks));
            std::vector<Notice> cache = self->GetMessages();
            if (reply->Messages) {
                for (const Notice& received : reply->Messages->InternalData) {
                    const std::string id = Str(received.MessageId);
                    // Seen flags are stored under the notice id in the same group as the list and
                    // the ticks. An id equal to one of those two keys would overwrite it with
                    // true.
                    if (id.empty() || id == kLatestTicks || id == kContent) {
                        engine::LogWarning("inbox: a notice with the id \"" + id + "\" is ignored");
                        continue;
                    }
                    auto cached = std::find_if(cache.begin(), cache.end(),
                                               [&](const Notice& n) { return Str(n.MessageId) == id; });
                    if (cached != cache.end()) {
                        // The server's copy refreshes the texts, but the local read mark is kept;
                        // otherwise a notice already read would count as new again.
                        const bool read = cached->Read;
                        *cached = received;
                        cached->Read = read;
                        // Never a second copy, even when the flag went missing: one copy, one collection.
                        saved.SetGroupValue(kGroup, id, true);
                        continue;
                    }
                    const Json flag = saved.GetGroupValue(kGroup, id, Json());
                    // A flag without a cached copy means the notice was here before and has been
                    // removed, for example after its code was collected. Skipping it keeps it from
                    // coming back.
                    if (flag.is_boolean() && flag.get<bool>()) continue;
                    saved.SetGroupValue(kGroup, id, true);
                    cache.push_back(received);
                }
            }
            // Runs even when no notice was added, since the ticks may have moved and refreshed
            // copies need storing.
            self->SaveMessage(cache);
            self->onChanged.Invoke();
        });
}

std::vector<InboxMessageData> ServerMessageHelper::GetMessageDatas() {
    std::vector<InboxMessageData> rows;
    engine::Handle<ServerMessageHelper> self(this);
    for (const Notice& notice : GetMessages()) {
        const Json content = ParseContent(notice);
        InboxMessageData row;
        row.icon = kRowIcon;
        row.title = Text(content, "title");
        row.message = Text(content, "description");
        ButtonConfig button;
        button.prefab = kRowButton;
        button.label = NormalText("btn_details");
        // Holds its own copy of the notice, because the list it came from ends with this method.
        button.onClick = [self, notice](engine::Component* widget) {
            if (!self) return;
            // The developer panel is asked first; if it takes the notice, no box opens and no
            // follow-up runs.
            if (InboxHooks::Get().DeveloperPanel(notice)) return;
            // The row may disappear while the box is open. FollowUp accepts a null row and then
            // updates just the cache.
            engine::Handle<InboxMessageUI> row(dynamic_cast<InboxMessageUI*>(widget));
            self->NoticeDetailsPopup(notice, ParseContent(notice), [self, notice, row](bool save) {
                if (self) self->FollowUp(notice, row.get(), save);
            });
        };
        row.buttons.emplace().push_back(std::move(button));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Shows the notice in a message box and passes the answer to RunAction. The action is chosen once
// here, so the button label and what the button does cannot differ.
void ServerMessageHelper::NoticeDetailsPopup(const Notice& notice, const Json& content,
                                             std::function<void(bool save)> followUp) {
    const NoticeAction action = ChooseAction(notice, content);
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                    &SceneEffects::ScaleFadeInEffect);
    if (!box) {
        engine::LogError("inbox: no message box to show the notice in");
        return;
    }
    // The longer text is preferred; without one the box repeats the row's description.
    std::string text = Text(content, "details");
    if (text.empty()) text = Text(content, "description");
    // Indexed by the numeric value of the action, so the labels must follow the enum's order, and
    // a new action needs its label at the matching place.
    static constexpr const char* kLabels[] = {"btn_update", "btn_load_data", "btn_load_data",
                                              "btn_collect", "btn_ok",       "btn_report"};
    const std::string label = NormalText(kLabels[static_cast<int>(action)]);
    engine::Handle<ServerMessageHelper> self(this);
    // A box answers once, however fast it is pressed.
    auto answered = std::make_shared<bool>(false);
    // Everything is captured by value since the box answers after this method has returned. The
    // flag is shared because each copy of the callback would otherwise have its own.
    auto answer = [self, action, notice, content, followUp, answered](bool pressed) {
        if (*answered || !self) return;
        *answered = true;
        CloseInboxAndBox(action == NoticeAction::Update);
        self->RunAction(action, notice, content, pressed, followUp);
    };
    // These two receive a callback without a flag, so any answer counts as pressed. The others are
    // told whether the button was pressed. The explicit std::function types select the matching
    // OnStart.
    if (action == NoticeAction::LoadSave || action == NoticeAction::CollectCode)
        box->OnStart(Text(content, "title"), text, label, std::function<void()>([answer] { answer(true); }));
    else
        box->OnStart(Text(content, "title"), text, label, std::function<void(bool)>(answer));
}

// Carries out the answer and decides when the notice is followed up: at once for simple notices,
// after the offer for a saved game, and before the grant for a code.
void ServerMessageHelper::RunAction(NoticeAction action, const Notice& notice, const Json& content, bool pressed,
                                    std::function<void(bool save)> followUp) {
    // Captures by reference and may be used only while this method runs. The restore callback
    // below comes later and therefore copies followUp instead.
    auto follow = [&](bool save) {
        if (followUp) followUp(save);
    };
    switch (action) {
        case NoticeAction::Update:
            if (pressed) OpenStorePage(Text(content, "storeUrl"));
            // Followed up whether or not the button was pressed, as having seen the box is enough
            // here.
            return follow(true);
        case NoticeAction::LoadSave:
            // The notice goes only once its copy is offered: a failed fetch keeps it for another try.
            SynchronizeHelper::Get().Restore(Text(content, "synchronizeId"), [followUp](bool offered) {
                if (!offered)
                    return engine::LogWarning(
                        "inbox: the offered saved game could not be fetched; the notice stays");
                if (followUp) followUp(true);
            });
            return;
        case NoticeAction::LoadCode:
        case NoticeAction::CollectCode: {
            // Leaving the box without pressing keeps the notice, so the code can still be used
            // later.
            if (!pressed) return;
            // A second box of the same notice finds it claimed.
            const auto cached = GetMessages();
            // GetMessages filters by expiry too, so a notice that ran out while its box was open
            // is refused here as well.
            if (std::none_of(cached.begin(), cached.end(), [&](const Notice& n) { return n.MessageId == notice.MessageId; })) {
                engine::LogWarning("inbox: this notice's code was collected already");
                return;
            }
            // The mark goes into the grant's own save: never collected twice, never lost.
            follow(false);
            KestovaHelper2::ShowMessageBonus(Text(content, "code"));
            GameDataHelper::Get().Save();
            return;
        }
        case NoticeAction::Acknowledge:
            return follow(true);
        case NoticeAction::Report:
            if (pressed) InboxHooks::Get().OpenReport("Support");
            return follow(true);
    }
}

// Settles a notice after its box. A plain "NOTICE" is marked read and stays in the list;
// everything else is reported to the server, taken out of the cache and its row dismissed.
void ServerMessageHelper::FollowUp(const Notice& notice, InboxMessageUI* row, bool save) {
    std::vector<Notice> cache = GetMessages();
    const std::string id = Str(notice.MessageId);
    auto cached = std::find_if(cache.begin(), cache.end(), [&](const Notice& n) { return Str(n.MessageId) == id; });
    const Json content = ParseContent(notice);
    // An operator notice with a code or a saved game has to be removed even when its tag is
    // "NOTICE"; if it were merely marked read, it could be opened and used again.
    const bool carries = IsOperatorNotice(notice) && (!Text(content, "code").empty() || !Text(content, "synchronizeId").empty());
    if (Str(notice.Tag) == "NOTICE" && !carries) {
        if (cached != cache.end()) cached->Read = true;
    } else {
        Read(Str(notice.PartitionKey), id);
        // The seen flag stays behind, so a later fetch does not add the notice again.
        if (cached != cache.end()) cache.erase(cached);
        if (row) row->DestoryUI();
    }
    if (save) {
        SaveMessage(cache);
    } else {
        // Updates the group without saving. The caller must save afterwards, as RunAction does
        // once the bonus has been given, so that both changes are written together.
        Json list = Json::array();
        for (const auto& n : cache) list.push_back(ToJson(n));
        GameDataHelper::Get().SetGroupValue(kGroup, kContent, std::move(list));
    }
    onChanged.Invoke();
}

// Sends a message from the current player. The callback is optional and learns only whether the
// call succeeded; the reply's body is not looked at.
void ServerMessageHelper::Send(const std::string& receiverId, const std::string& receiverName,
                               const std::string& content, const std::string& tag, std::function<void(bool)> done) {
    auto request = PlayerRequest<MS::SendRequest>();
    request.PlayerName = CityPlayerHelper::Get().GetCurrentPlayer().GetName();
    request.ReceiverId = receiverId;
    request.ReceiverName = receiverName;
    request.Content = content;
    request.Tag = tag;
    ApiHelper::Get().HttpPost<Zandrell::ProtoData::BaseResponse>(
        MessageServer(), kSendCommand, Encode(request),
        [done](bool ok, std::optional<Zandrell::ProtoData::BaseResponse>) {
            if (done) done(ok);
        });
}

// Sends a report to the operator with an empty tag. The ordered JSON type keeps title before
// description, where the default type would sort the keys.
void ServerMessageHelper::Send(const std::string& title, const std::string& description,
                               std::function<void(bool)> done) {
    nlohmann::ordered_json report;
    report["title"] = title;
    report["description"] = description;
    Send(kAdmin, "Support", report.dump(), "", std::move(done));
}

// The result is ignored: the local cache and the seen flag already keep a removed notice away, so
// a failed call needs no handling here.
void ServerMessageHelper::Read(const std::string& partitionKey, const std::string& messageId) {
    auto request = PlayerRequest<MS::ReadRequest>();
    request.PartitionKey = partitionKey;
    request.MessageId = messageId;
    ApiHelper::Get().HttpPost<Zandrell::ProtoData::BaseResponse>(MessageServer(), kReadCommand, Encode(request),
                                                                 [](bool, std::optional<Zandrell::ProtoData::BaseResponse>) {});
}

// Lists sent messages and stores nothing. The callback runs only on success, so a caller waiting
// for it hears nothing of a failed call.
void ServerMessageHelper::ListSendMessage(const std::string& tag, const std::string& lastTicks,
                                          std::function<void(const MS::ListMessageResponse&)> done) {
    auto request = PlayerRequest<MS::ListMessageRequest>();
    request.Tag = tag;
    request.LastTicks = lastTicks;
    ApiHelper::Get().HttpPost<MS::ListMessageResponse>(MessageServer(), kListSentCommand, Encode(request),
                                                       [done](bool ok, std::optional<MS::ListMessageResponse> reply) {
                                                           if (ok && reply && done) done(*reply);
                                                       });
}

}  // namespace kestova
