/*
 * Each static call runs the function stored on the singleton under the same name; if none is
 * stored, the name is reported and the call ends, PlayerName giving "Guest" so labels still have
 * text.
 */
#include "meta/MetaSeams.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/HookList.h"

namespace kestova {

void MetaSeams::OpenSettings() {
    if (auto& f = Get().openSettings) return f();
    ReportUnsetHook("MetaSeams::openSettings");
}

void MetaSeams::OpenInbox() {
    if (auto& f = Get().openInbox) return f();
    ReportUnsetHook("MetaSeams::openInbox");
}

void MetaSeams::OpenClub() {
    if (auto& f = Get().openClub) return f();
    ReportUnsetHook("MetaSeams::openClub");
}

std::string MetaSeams::PlayerName() {
    if (auto& f = Get().playerName) return f();
    ReportUnsetHook("MetaSeams::playerName");
    return "Guest";
}

}  // namespace kestova
