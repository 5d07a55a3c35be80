// The player's side of the message service: cached operator notices, their rows and actions, and reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "framework/SavedValue.h"
#include "framework/SingletonBehaviour.h"
#include "protocol/Message.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

class InboxMessageUI;

using Notice = Zandrell::ProtoData::Message::Message;

// The one action a notice's box offers, chosen in this order.
enum class NoticeAction { Update, LoadSave, LoadCode, CollectCode, Acknowledge, Report };

// Dotted versions of two to four whole parts; a missing part is below any given one. Nothing when
// either text is not such a version.
std::optional<int> CompareDottedVersions(const std::string& a, const std::string& b);

class ServerMessageHelper : public SingletonBehaviour<ServerMessageHelper> {
public:
    static constexpr int kSendCommand = 501;
    static constexpr int kListSentCommand = 502;
    static constexpr int kListReceivedCommand = 503;
    static constexpr int kReadCommand = 504;
    static constexpr const char* kGroup = "SystemMessage";
    static constexpr const char* kLatestTicks = "latestTicks";
    static constexpr const char* kContent = "content";
    // The operator's id: notices carry it and support reports go to it.
    static constexpr const char* kAdmin = "Admin";
    static constexpr const char* kRowIcon = "inbox_report_icon";
    static constexpr const char* kRowButton = "inbox_green_btn";

    engine::Event<> onChanged;

    void Initialize() { ListReceiveMessage(); }
    void ListReceiveMessage();
    std::vector<Notice> GetMessages() const;
    void SaveMessage(const std::vector<Notice>& messages);
    std::vector<InboxMessageData> GetMessageDatas();
    int GetNumber() const;

    // Opens the details box of a notice with its one action; `followUp` marks it handled.
    void NoticeDetailsPopup(const Notice& notice, const Json& content, std::function<void(bool save)> followUp);

    void Send(const std::string& receiverId, const std::string& receiverName, const std::string& content,
              const std::string& tag, std::function<void(bool)> done = {});
    // A support report to the operator.
    void Send(const std::string& title, const std::string& description, std::function<void(bool)> done);
    void Read(const std::string& partitionKey, const std::string& messageId);
    void ListSendMessage(const std::string& tag, const std::string& lastTicks,
                         std::function<void(const Zandrell::ProtoData::Message::ListMessageResponse&)> done);

    // Pieces the flows above are made of.
    static bool PassesFilter(const Notice& notice, const std::string& platform, const std::string& appVersion,
                             engine::DateTime utcNow);
    // Only the operator's notices may update, load a saved game or carry a code.
    static bool IsOperatorNotice(const Notice& notice);
    static NoticeAction ChooseAction(const Notice& notice, const Json& content);
    // The notice's content when it is a JSON object, else an empty object.
    static Json ParseContent(const Notice& notice);
    static Json ToJson(const Notice& notice);
    static std::optional<Notice> FromJson(const Json& value);
    // Marks the notice handled: read (announcements without a code or saved game) or dropped, with a
    // read request for every dropped one. Saves unless `save` is false.
    void FollowUp(const Notice& notice, InboxMessageUI* row, bool save);

private:
    void RunAction(NoticeAction action, const Notice& notice, const Json& content, bool pressed,
                   std::function<void(bool save)> followUp);
};

}  // namespace kestova
