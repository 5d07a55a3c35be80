// Inbox sources of other clients: an empty one for the social requests until its client lands, and the
// club rows, which the club client fills.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"
#include "framework/SingletonClass.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

class FacebookMessageHelper : public SingletonBehaviour<FacebookMessageHelper> {
public:
    engine::Event<> onChanged;
    std::vector<InboxMessageData> GetRequestDatas() { return {}; }
    int GetNumber() const { return 0; }
    void UpdateMessage() {}
};

// The club group's rows; empty until the club client connects.
class InboxClubRows : public SingletonClass<InboxClubRows> {
public:
    engine::Event<> onMessageChanged;
    std::function<std::vector<InboxMessageData>()> getMessage;
    std::function<int()> getNumber;
    std::function<void()> downloadMyTeam;

    std::vector<InboxMessageData> GetMessage() const {
        return getMessage ? getMessage() : std::vector<InboxMessageData>{};
    }
    int GetNumber() const { return getNumber ? getNumber() : 0; }
    void DownloadMyTeam() const {
        if (downloadMyTeam) downloadMyTeam();
    }
};

}  // namespace kestova
