/*
 * Appends error and exception messages to a log file whose path is shared by the whole process.
 * Awake chooses the file, OnEnable subscribes to the engine's threaded log notice, and each notice
 * passes through the static handler to the file. Until a file is set, messages are dropped. The
 * shared state is guarded by a mutex because notices may come from other threads.
 */
#include "framework/LogHelper.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct LogFileState {
    std::mutex lock;
    std::shared_ptr<ErrorLogFile> file;
};
LogFileState& State() {
    return SingletonClass<LogFileState>::Get();
}

// Returns a shared pointer copied under the lock, so a caller can write after the lock is released
// even if SetFileName replaces the file meanwhile.
std::shared_ptr<ErrorLogFile> CurrentFile() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.file;
}
}  // namespace

std::optional<std::string> LogHelper::FileName() {
    auto file = CurrentFile();
    return file ? std::optional<std::string>(file->path()) : std::nullopt;
}

void LogHelper::SetFileName(std::optional<std::string> fileName) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.file = fileName ? std::make_shared<ErrorLogFile>(*fileName) : nullptr;
}

void LogHelper::LogMessageReceivedThreaded(const std::string& condition, const std::string& stackTrace,
                                           engine::LogType type, const engine::Clock& clock) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    auto file = CurrentFile();
    if (!file) return;
    try {
        const engine::DateTime now = clock.Now();
        // Room for a time such as 09:05, five characters and the terminator.
        char time[8];
        std::snprintf(time, sizeof(time), "%02d:%02d", now.Hour(), now.Minute());
        file->Append(ErrorLogFile::Entry(type == engine::LogType::Error ? "Error" : "Exception", time,
                                         condition, stackTrace));
    } catch (...) {
        // The log must never disturb the game; the entry is lost.
    }
}

void LogHelper::Awake() {
    // The date is read once, here, so entries written after midnight still go to the file of the
    // day the component awoke.
    const engine::DateTime today = world().clock().Now();
    SetFileName(ErrorLogFile::PathFor(engine::Folders::Instance().persistentDataPath().string(), today.Year(),
                                      today.Month(), today.Day()));
}

void LogHelper::OnEnable() {
    // The threaded notice reports every message once, main thread included, and unhandled
    // errors arrive through it as exceptions.
    hooks_ = std::make_unique<engine::LogHooks>();
    // The listener keeps this plain pointer, so the world must outlive the hooks.
    engine::World* w = &world();
    hooks_->AddThreadedListener([w](const engine::LogEntry& e) {
        LogMessageReceivedThreaded(e.text, e.stackTrace, e.type, w->clock());
    });
}

void LogHelper::OnDisable() {
    hooks_.reset();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LogHelper);

}  // namespace kestova
