// The inbox's source of app requests between friends on the social network: rows and their actions,
// asking friends for lives in batches, and inviting friends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"
#include "social/inbox/InboxMessageData.h"
#include "social/players/CityPlayer.h"

namespace kestova {

// One app request addressed to the player.
struct FacebookRequestData {
    std::string message;
    std::string id;
    // "ask", "send", "askDownload" or "download".
    std::string data;
    CityPlayer player;
};

class FacebookMessageHelper : public SingletonBehaviour<FacebookMessageHelper> {
public:
    static constexpr const char* kAsk = "ask";
    static constexpr const char* kSend = "send";
    static constexpr const char* kAskDownload = "askDownload";
    static constexpr const char* kDownload = "download";
    static constexpr const char* kDaily = "daily";
    static constexpr const char* kGiftNumber = "giftNumber";
    static constexpr const char* kAskNumber = "askNumber";
    static constexpr std::size_t kSendChunk = 5;
    static constexpr std::int64_t kCoinsPerDownload = 30000;

    // In arrival order; only UseFacebookRequestData takes entries out.
    std::vector<FacebookRequestData> requestDatas;
    engine::Event<> onChanged;

    void Initialize() {}
    void UpdateMessage() {}

    // The rows, built anew: "ask", "askDownload", "download" (each when it has entries), then one
    // "send" row per five gifts.
    std::vector<InboxMessageData> GetRequestDatas();
    // How many of the four kinds occur, 0..4.
    int GetNumber() const;

    // Takes the request out, marks it in the saved game and deletes it on the network; the mark goes
    // once the network confirms.
    void UseFacebookRequestData(const FacebookRequestData& request);
    // One app request per batch, the next only after the previous was sent; `action` runs once all were.
    void AskFriends(std::vector<std::vector<CityPlayer>> results, std::function<void()> action);
    void AppInvite();

    InboxMessageData CreateAsks();
    InboxMessageData CreateAskDownloads();
    InboxMessageData CreateDownloads();
    std::vector<InboxMessageData> CreateSend();

    // The network writes request ids as digits and "_"; only such ids name a saved-game key or a
    // network path.
    static bool IsRequestId(const std::string& id);

private:
    std::vector<FacebookRequestData> OfKind(const std::string& kind) const;
    void AnswerRow(std::vector<FacebookRequestData> entries, engine::Component* widget, const char* messageKey,
                   const char* data);
    void CollectCoins(std::vector<FacebookRequestData> entries, engine::Component* widget);
    void CollectLives(std::vector<FacebookRequestData> entries, engine::Component* widget);
    void AskNext(std::shared_ptr<std::vector<std::vector<CityPlayer>>> batches, std::function<void()> action);
};

}  // namespace kestova
