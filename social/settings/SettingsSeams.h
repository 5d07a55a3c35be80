// What the settings popups ask of subsystems not built yet; each does nothing until wired.
#pragma once

#include <functional>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

class SettingsSeams : public SingletonClass<SettingsSeams> {
public:
    // Reads the story texts of the story now shown again, in the language just chosen.
    std::function<void()> restLocalization;

    void RestLocalization() const {
        if (restLocalization) restLocalization();
    }

public:
    // Each hook by name, set or not.
    HookStates Members() const { return {HookRow("SettingsSeams", "restLocalization", restLocalization)}; }
};

}  // namespace kestova
