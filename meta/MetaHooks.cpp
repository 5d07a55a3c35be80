/*
 * Static entry points that forward to the matching function on the singleton when one is set;
 * otherwise they report the unset hook and return, PlayerName with "Guest", so callers need no
 * check.
 */
#include "meta/MetaHooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/HookList.h"

namespace kestova {

void MetaHooks::OpenSettings() {
    if (auto& f = Get().openSettings) return f();
    ReportUnsetHook("MetaHooks::openSettings");
}

void MetaHooks::OpenInbox() {
    if (auto& f = Get().openInbox) return f();
    ReportUnsetHook("MetaHooks::openInbox");
}

void MetaHooks::OpenClub() {
    if (auto& f = Get().openClub) return f();
    ReportUnsetHook("MetaHooks::openClub");
}

std::string MetaHooks::PlayerName() {
    if (auto& f = Get().playerName) return f();
    ReportUnsetHook("MetaHooks::playerName");
    return "Guest";
}

}  // namespace kestova
