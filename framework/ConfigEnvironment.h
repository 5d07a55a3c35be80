// What the configuration records ask of the running game: app version, player level and the game clock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "framework/HookList.h"
#include "framework/SingletonClass.h"

namespace kestova {

class ConfigEnvironment : public SingletonClass<ConfigEnvironment> {
public:
    // The player's current level, kept by the economy.
    std::function<int()> currentLevel;
    // The server clock once it runs; the device clock until then.
    std::function<engine::DateTime()> now;

    // The platform's application version text.
    std::string AppVersion() const;
    int CurrentLevel() const { return currentLevel ? currentLevel() : 1; }
    engine::DateTime Now() const;

    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("ConfigEnvironment", "currentLevel", currentLevel),
                HookRow("ConfigEnvironment", "now", now)};
    }
};

// Versions are two to four dot-separated non-negative integers; a missing part is lower than any present
// one, so 1.4 < 1.4.0.
class VersionText {
public:
    static std::optional<std::vector<int>> Parse(const std::string& text);
    // Nothing (and a logged error naming both) when either text does not parse.
    static std::optional<int> Compare(const std::string& a, const std::string& b);
    // False for unparsable texts.
    static bool IsHigher(const std::string& a, const std::string& b);
    // The running app is at least `version`: true for an empty version, false (logged) for a bad one.
    static bool IsAppAtLeast(const std::string& version);
    // min <= app <= max; false (logged) when any of the three does not parse.
    static bool IsAppWithin(const std::string& minVersion, const std::string& maxVersion);
};

// Dates of sales and events: "yyyy-MM-dd", optionally followed by " HH:mm" or " HH:mm:ss" (or "T"),
// read as local times.
class ConfigDate {
public:
    static std::optional<engine::DateTime> Parse(const std::string& text);
};

}  // namespace kestova
