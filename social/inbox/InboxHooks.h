// What the inbox asks of screens built after it: the report screen and, in a developer build, the panel.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"
#include "protocol/Message.h"

namespace kestova {

class InboxHooks : public SingletonClass<InboxHooks> {
public:
    // Opens the report screen with this title and no callback.
    std::function<void(const std::string& title)> openReport;
    // Offered every notice before its box opens; true when the developer panel took it. Empty in normal
    // builds, so every notice is ordinary.
    std::function<bool(const Zandrell::ProtoData::Message::Message& notice)> developerPanel;

    void OpenReport(const std::string& title) const;
    bool DeveloperPanel(const Zandrell::ProtoData::Message::Message& notice) const;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("InboxHooks", "openReport", openReport),
                HookRow("InboxHooks", "developerPanel", developerPanel,
                        "a normal build opens every notice as a notice; a developer build's main fills it")};
    }
};

}  // namespace kestova
