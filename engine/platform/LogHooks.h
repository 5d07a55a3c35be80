// Hooks on the engine log for the error-log file and the developer panel: every message with its type and
// stack trace, from the main thread or from any thread, and a notice of errors nobody handled.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace engine {

class LogHooks {
public:
    using Listener = std::function<void(const LogEntry&)>;

    LogHooks();
    ~LogHooks();
    LogHooks(const LogHooks&) = delete;
    LogHooks& operator=(const LogHooks&) = delete;

    // Messages logged on the main thread.
    int AddMainThreadListener(Listener listener) { return Add(Kind::MainThread, std::move(listener)); }
    // Every message, called on the thread that logged it, under the log lock: listeners must be
    // thread-safe and must not log.
    int AddThreadedListener(Listener listener) { return Add(Kind::Threaded, std::move(listener)); }
    int AddUnhandledErrorListener(Listener listener) { return Add(Kind::Unhandled, std::move(listener)); }
    void RemoveListener(int id);

    // Logs an error that reached the top of the program as an Exception entry and tells the listeners.
    void ReportUnhandled(const std::string& message, const std::string& stackTrace = {});
    void ReportUnhandled(std::exception_ptr error);

private:
    enum class Kind { MainThread, Threaded, Unhandled };
    int Add(Kind kind, Listener listener);
    void Dispatch(const LogEntry& entry);

    int sink_ = 0;
    std::mutex mutex_;
    int nextId_ = 1;
    std::map<int, std::pair<Kind, Listener>> listeners_;
};

}  // namespace engine
