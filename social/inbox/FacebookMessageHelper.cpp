/*
 * Turns the app requests in requestDatas into inbox rows and carries out what their buttons do.
 * The Create methods copy the matching entries into each row's click handler, so a row acts on
 * what it showed even if the list has changed since. Handlers end in AnswerRow, CollectCoins or
 * CollectLives, and each settled entry goes through UseFacebookRequestData, which alone shrinks
 * the list. Asking friends is a separate chain of network requests, linked by their callbacks.
 * Handlers and callbacks hold engine handles to the helper and check them, since they can run
 * after it is gone.
 */
#include "social/inbox/FacebookMessageHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/ServerHeartHelper.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/network/FacebookMananger.h"

namespace kestova {

namespace {

std::string T(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

std::string ApplicationName() { return PlatformLocalConfig::GetPlatformOrDefault()->ApplicationName; }

// Without a config the limit is 0, and CollectLives then refuses every gift, since a count of 0
// already reaches it.
int DailyLifeMax() {
    const auto config = ScriptConfig<NormalConfig>::GetDefault();
    return config ? config->FacebookLifeDailyMax : 0;
}

int GiftNumber() {
    return SavedValue::ToInt(GameDataHelper::Get().GetGroupValue(FacebookMessageHelper::kDaily,
                                                                  FacebookMessageHelper::kGiftNumber, Json(0)));
}

// Keeps one player per entry in the same order, so a friend with two requests appears twice.
std::vector<CityPlayer> Senders(const std::vector<FacebookRequestData>& entries) {
    std::vector<CityPlayer> players;
    for (const auto& entry : entries) players.push_back(entry.player);
    return players;
}

SocialIds SocialIdsOf(const std::vector<CityPlayer>& players) {
    SocialIds ids;
    for (const auto& player : players) ids.push_back(player.socialId);
    return ids;
}

// Builds what the row kinds share, with a single button. The icon title is left to the callers
// that show an amount.
InboxMessageData Row(const std::vector<FacebookRequestData>& entries, const char* icon, const char* titleKey,
                     const char* labelKey, std::function<void(engine::Component*)> onClick) {
    InboxMessageData row;
    row.icon = icon;
    row.title = T(titleKey);
    row.players = Senders(entries);
    ButtonConfig button;
    button.prefab = "inbox_green_btn";
    button.label = T(labelKey);
    button.onClick = std::move(onClick);
    row.buttons.emplace().push_back(std::move(button));
    return row;
}

// The cast gives null for a null widget or one of another type, and then nothing is removed.
void Remove(engine::Component* widget) {
    if (auto* row = dynamic_cast<InboxMessageUI*>(widget)) row->DestoryUI();
}

}  // namespace

// "123_456" passes; "", "12/3" and "a1" do not. The empty test is needed because all_of is true
// for an empty range.
bool FacebookMessageHelper::IsRequestId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

// Returns copies, so erasing from requestDatas later leaves the rows' entries intact.
std::vector<FacebookRequestData> FacebookMessageHelper::OfKind(const std::string& kind) const {
    std::vector<FacebookRequestData> found;
    for (const auto& entry : requestDatas)
        if (entry.data == kind) found.push_back(entry);
    return found;
}

// Counts kinds, not requests or rows: three asks and seven gifts give 2, though the seven gifts
// alone fill two rows.
int FacebookMessageHelper::GetNumber() const {
    int kinds = 0;
    for (const char* kind : {kAsk, kSend, kAskDownload, kDownload}) {
        if (std::any_of(requestDatas.begin(), requestDatas.end(), [kind](const auto& e) { return e.data == kind; }))
            ++kinds;
    }
    return kinds;
}

// Helping answers each ask with a kSend request, which is the kind CreateSend shows as a gift.
InboxMessageData FacebookMessageHelper::CreateAsks() {
    engine::Handle<FacebookMessageHelper> self(this);
    auto entries = OfKind(kAsk);
    return Row(entries, "inbox_heart_out", "inbox_ask_title", "btn_help", [self, entries](engine::Component* widget) {
        if (self) self->AnswerRow(entries, widget, "facebook_send_gift", kSend);
    });
}

// Answers with kDownload, the kind whose row pays out coins in CreateDownloads.
InboxMessageData FacebookMessageHelper::CreateAskDownloads() {
    engine::Handle<FacebookMessageHelper> self(this);
    auto entries = OfKind(kAskDownload);
    return Row(entries, "inbox_heart_out", "inbox_ask_download_title", "btn_collect",
               [self, entries](engine::Component* widget) {
                   if (self) self->AnswerRow(entries, widget, "facebook_thanks_for_invte", kDownload);
               });
}

InboxMessageData FacebookMessageHelper::CreateDownloads() {
    engine::Handle<FacebookMessageHelper> self(this);
    auto entries = OfKind(kDownload);
    InboxMessageData row = Row(entries, "inbox_heart_in", "inbox_download_title", "btn_help",
                               [self, entries](engine::Component* widget) {
                                   if (self) self->CollectCoins(entries, widget);
                               });
    // Shows the same product CollectCoins grants: three entries give x90000. Change both together.
    row.icon_title = LocalizationHelper::Format("x{0}", {std::to_string(kCoinsPerDownload * std::int64_t(entries.size()))});
    return row;
}

std::vector<InboxMessageData> FacebookMessageHelper::CreateSend() {
    engine::Handle<FacebookMessageHelper> self(this);
    const auto gifts = OfKind(kSend);
    std::vector<InboxMessageData> rows;
    // Twelve gifts start chunks at 0, 5 and 10; the min cuts the last at 12, giving rows of 5, 5
    // and 2. No gifts, no rows.
    for (std::size_t at = 0; at < gifts.size(); at += kSendChunk) {
        std::vector<FacebookRequestData> chunk(gifts.begin() + std::ptrdiff_t(at),
                                               gifts.begin() + std::ptrdiff_t(std::min(gifts.size(), at + kSendChunk)));
        InboxMessageData row = Row(chunk, "inbox_heart_in", "inbox_send_title", "btn_collect",
                                   [self, chunk](engine::Component* widget) {
                                       if (self) self->CollectLives(chunk, widget);
                                   });
        row.icon_title = LocalizationHelper::Format("x{0}", {std::to_string(chunk.size())});
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<InboxMessageData> FacebookMessageHelper::GetRequestDatas() {
    std::vector<InboxMessageData> rows;
    // All three rows are built even without entries; the player check drops the empty ones.
    for (InboxMessageData row : {CreateAsks(), CreateAskDownloads(), CreateDownloads()})
        if (row.players && !row.players->empty()) rows.push_back(std::move(row));
    for (auto& row : CreateSend()) rows.push_back(std::move(row));
    return rows;
}

// Sends one request to all senders and settles the row only in the callback, so a cancelled send
// leaves row and entries in place. The count only tells whether anything was sent: any positive
// value uses up all the entries.
void FacebookMessageHelper::AnswerRow(std::vector<FacebookRequestData> entries, engine::Component* widget,
                                      const char* messageKey, const char* data) {
    engine::Handle<FacebookMessageHelper> self(this);
    engine::Handle<InboxMessageUI> row(dynamic_cast<InboxMessageUI*>(widget));
    const SocialIds to = SocialIdsOf(Senders(entries));
    FacebookMananger::Get().AppRequest(
        [self, row, entries](int count) {
            // A client reporting a negative count sent nothing.
            if (std::max(count, 0) < 1) return;
            // The row is removed even if the helper is gone; the handle is empty if the row went
            // first.
            if (auto* r = row.get()) r->DestoryUI();
            if (!self) return;
            for (const auto& entry : entries) self->UseFacebookRequestData(entry);
        },
        T(messageKey), to, data, ApplicationName());
}

// Takes the entries by value, so the loop does not depend on the row's click handler once the row
// is removed.
void FacebookMessageHelper::CollectCoins(std::vector<FacebookRequestData> entries, engine::Component* widget) {
    Remove(widget);
    for (const auto& entry : entries) UseFacebookRequestData(entry);
    // Grants and saves, with the used marks, in one write.
    BoosterHelper::ShowBoosters(BoosterConfig{"booster_coins", kCoinsPerDownload * std::int64_t(entries.size()), 0}, {});
}

void FacebookMessageHelper::CollectLives(std::vector<FacebookRequestData> entries, engine::Component* widget) {
    auto& hearts = ServerHeartHelper::Get();
    // Both refusals return before Remove, so the row stays for a later try.
    if (hearts.IsFull() || BoosterHelper::Inventory()->IsFreeing(ServerHeartHelper::kLife)) {
        MemoryStringExtensions::showAsToast(T("message_heart_limit"));
        return;
    }
    const int limit = DailyLifeMax();
    if (GiftNumber() >= limit) {
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::Format(T("message_facebook_limit_gift"), {std::to_string(limit)}));
        return;
    }
    // The limit is looked at once: a row is taken in full as far as lives allow.
    std::int64_t received = 0;
    // With a limit of 20 and 19 taken, a row of five can still bring the count to 24. An entry
    // whose Append fails is neither counted nor used; it stays in requestDatas and returns when
    // the rows are next built.
    for (const auto& entry : entries) {
        if (!hearts.Append()) continue;
        ++received;
        GameDataHelper::Get().SetGroupValue(kDaily, kGiftNumber, Json(GiftNumber() + 1));
        UseFacebookRequestData(entry);
    }
    // Append has already added the lives, so this does not go through ShowBoosters, which would
    // grant them again.
    if (received > 0)
        BoosterHelper::ShowGrantedBoosters(BoosterPackageConfig{"", "", {BoosterConfig{ServerHeartHelper::kLife, received, 0}}},
                                           {}, 0.78f);
    Remove(widget);
}

// Removes at most one entry, matched by id, kind and sender together; one already gone is no
// error. Pass a copy, as the callers here do, because the request is read again after the erase.
void FacebookMessageHelper::UseFacebookRequestData(const FacebookRequestData& request) {
    auto found = std::find_if(requestDatas.begin(), requestDatas.end(), [&](const FacebookRequestData& entry) {
        return entry.id == request.id && entry.data == request.data && entry.player.socialId == request.player.socialId;
    });
    if (found != requestDatas.end()) requestDatas.erase(found);

    const std::string id = request.id;
    if (!IsRequestId(id)) {
        // Neither a saved-game key nor a network path may come from such a text.
        engine::LogWarning("social requests: the request id \"" + id + "\" is not a network id; not deleted");
        return;
    }
    auto& store = GameDataHelper::Get();
    // The key may be used if it is absent or reads as true, as a mark left by an unconfirmed
    // deletion does. Any other value belongs to something else, so it is neither overwritten here
    // nor cleared in the callback; the network deletion goes ahead either way.
    const bool free = !store.HasValue({id}) || SavedValue::ToBool(store.GetValue(id, Json(nullptr)));
    if (free)
        store.SetValue(id, Json(true));
    else
        engine::LogWarning("social requests: the request id " + id + " is a saved-game key already; not marked");
    FacebookMananger::Get().ClearAppRequest(id, [id, free](const std::string&) {
        if (free) GameDataHelper::Get().ClearValue(id);
    });
}

// The batches move into shared ownership because each network callback needs the same remaining
// list.
void FacebookMessageHelper::AskFriends(std::vector<std::vector<CityPlayer>> results, std::function<void()> action) {
    AskNext(std::make_shared<std::vector<std::vector<CityPlayer>>>(std::move(results)), std::move(action));
}

// Takes the front batch off before sending and calls itself again only from a successful callback.
// If the second of three is cancelled, the first stays counted, the third is not sent and the
// action does not run.
void FacebookMessageHelper::AskNext(std::shared_ptr<std::vector<std::vector<CityPlayer>>> batches,
                                    std::function<void()> action) {
    if (batches->empty()) {
        if (action) action();
        return;
    }
    std::vector<CityPlayer> batch = std::move(batches->front());
    batches->erase(batches->begin());
    const SocialIds ids = SocialIdsOf(batch);
    engine::Handle<FacebookMessageHelper> self(this);
    FacebookMananger::Get().AppRequest(
        [self, batches, action, ids](int count) {
            if (std::max(count, 0) < 1) return;
            auto& store = GameDataHelper::Get();
            const int asked = SavedValue::ToInt(store.GetGroupValue(kDaily, kAskNumber, Json(0)));
            // Adds the whole batch, not the reported count: 10 asked before and a batch of 4 give
            // 14. This is recorded even if the helper is gone; only the next batch needs it.
            store.SetGroupValue(kDaily, kAskNumber, Json(asked + int(ids.size())));
            store.AppendAskedPlayers(ids);
            if (self) self->AskNext(batches, action);
        },
        T("facebook_ask_for_helper"), ids, kAsk, ApplicationName());
}

// Ignores the result, so an invitation changes no daily count and no list of asked players here.
void FacebookMessageHelper::AppInvite() {
    FacebookMananger::Get().AppInvite([](int) {}, T("facebook_thanks_for_invte"), kAskDownload, ApplicationName());
}

}  // namespace kestova
