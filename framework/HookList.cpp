/*
 * Logs a hook's absence once per name, using a shared set of the names already reported.
 */
#include "framework/HookList.h"

#include <set>

#include "engine/core/Log.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {

struct ReportedHooks : SingletonClass<ReportedHooks> {
    std::set<std::string> names;
};

}  // namespace

void ReportUnsetHook(const std::string& name) {
    // insert().second is false for a name already in the set.
    if (!ReportedHooks::Get().names.insert(name).second) return;
    engine::LogError("The hook " + name + " is not set; its fallback runs");
}

}  // namespace kestova
