// Writes errors and unhandled exceptions of the day into a dated file in the persistent data folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/LogHooks.h"
#include "framework/ErrorLogFile.h"

namespace kestova {

class LogHelper : public engine::Component {
public:
    // The file of the LogHelper created last; nothing before one exists.
    static std::optional<std::string> FileName();
    static void SetFileName(std::optional<std::string> fileName);

    // The log handler: errors and exceptions become entries, everything else is ignored.
    static void LogMessageReceivedThreaded(const std::string& condition, const std::string& stackTrace,
                                           engine::LogType type, const engine::Clock& clock);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<engine::LogHooks> hooks_;
};

KESTOVA_DECLARE_COMPONENT(LogHelper);

}  // namespace kestova
