// The inbox's club group: its rows, count and refresh, which the club client fills.
#pragma once

#include <functional>
#include <vector>
#include "framework/HookList.h"

#include "engine/core/Event.h"
#include "framework/SingletonClass.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

// The club group's rows; empty until the club client connects.
class InboxClubHooks : public SingletonClass<InboxClubHooks> {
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

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("InboxClubHooks", "getMessage", getMessage),
                HookRow("InboxClubHooks", "getNumber", getNumber),
                HookRow("InboxClubHooks", "downloadMyTeam", downloadMyTeam)};
    }
};

}  // namespace kestova
