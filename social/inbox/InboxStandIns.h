// Empty inbox sources for the social requests and the club rows, until their own clients replace them.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

class FacebookMessageHelper : public SingletonBehaviour<FacebookMessageHelper> {
public:
    engine::Event<> onChanged;
    std::vector<InboxMessageData> GetRequestDatas() { return {}; }
    int GetNumber() const { return 0; }
    void UpdateMessage() {}
};

class ServerTeamHelper : public SingletonBehaviour<ServerTeamHelper> {
public:
    engine::Event<> onMessageChanged;
    std::vector<InboxMessageData> GetMessage() { return {}; }
    int GetNumber() const { return 0; }
    void DownloadMyTeam() {}
};

}  // namespace kestova
