// The members of a hook struct by name, set or not, and the one error an unset hook logs when called.
#pragma once

#include <string>
#include <vector>

namespace kestova {

struct HookState {
    std::string name;  // "Struct::member"
    bool set = false;
    // Why the composition root leaves it empty, in one line; empty when it must be set.
    std::string emptyOnPurpose;
};
using HookStates = std::vector<HookState>;

// One row of a Members() list.
template <class Hook>
HookState HookRow(const char* owner, const char* member, const Hook& hook, const char* emptyOnPurpose = "") {
    return {std::string(owner) + "::" + member, static_cast<bool>(hook), emptyOnPurpose};
}

// Logs, once per run for each name, that the hook was called while unset; the caller's fallback runs.
void ReportUnsetHook(const std::string& name);

}  // namespace kestova
