/*
 * Passes log entries on to listeners by kind. One log sink, held from construction to destruction,
 * feeds Dispatch, which copies the matching listeners under mutex_ and calls them after releasing
 * it. ReportUnhandled sends the error through the log and then calls the unhandled-error listeners
 * itself.
 */
#include "engine/platform/LogHooks.h"

#include <vector>

namespace engine {

LogHooks::LogHooks() {
    sink_ = AddLogSink([this](const LogEntry& entry) { Dispatch(entry); });
}

LogHooks::~LogHooks() {
    RemoveLogSink(sink_);
}

int LogHooks::Add(Kind kind, Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace(nextId_, std::pair{kind, std::move(listener)});
    return nextId_++;
}

void LogHooks::RemoveListener(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

void LogHooks::Dispatch(const LogEntry& entry) {
    // Call outside the lock so a listener may log or remove itself.
    std::vector<Listener> calls;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, item] : listeners_) {
            const auto& [kind, listener] = item;
            if (kind == Kind::Threaded || (kind == Kind::MainThread && entry.mainThread))
                calls.push_back(listener);
        }
    }
    for (const auto& listener : calls) listener(entry);
}

void LogHooks::ReportUnhandled(const std::string& message, const std::string& stackTrace) {
    std::vector<Listener> calls;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, item] : listeners_) {
            if (item.first == Kind::Unhandled) calls.push_back(item.second);
        }
    }
    // mutex_ must be free here, since the sink leads to Dispatch, which locks it. The given stack
    // trace travels only in the entry below.
    Log(LogType::Exception, message);
    LogEntry entry{LogType::Exception, message, stackTrace, true};
    for (const auto& listener : calls) listener(entry);
}

void LogHooks::ReportUnhandled(std::exception_ptr error) {
    try {
        // Rethrowing exposes the stored type; a null pointer or a non-standard exception is
        // reported as "unknown error".
        if (error) std::rethrow_exception(error);
        ReportUnhandled("unknown error");
    } catch (const std::exception& exception) {
        ReportUnhandled(exception.what());
    } catch (...) {
        ReportUnhandled("unknown error");
    }
}

}  // namespace engine
