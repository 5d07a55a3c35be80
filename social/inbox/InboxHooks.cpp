/*
 * Forwards inbox requests to functions set elsewhere; an unset report hook logs a warning and an
 * unset panel hook answers false.
 */
#include "social/inbox/InboxHooks.h"

#include "engine/core/Log.h"

namespace kestova {

void InboxHooks::OpenReport(const std::string& title) const {
    if (openReport) return openReport(title);
    engine::LogWarning("inbox: no report screen wired (" + title + ")");
}

bool InboxHooks::DeveloperPanel(const Zandrell::ProtoData::Message::Message& notice) const {
    return developerPanel ? developerPanel(notice) : false;
}

}  // namespace kestova
