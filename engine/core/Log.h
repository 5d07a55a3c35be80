// Engine log: thread-safe messages fanned out to sinks (stderr by default, files and tests add theirs).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error, Exception };

struct LogEntry {
    LogType type = LogType::Info;
    std::string text;
    std::string stackTrace;
    bool mainThread = true;
};

const char* LogTypeName(LogType type);

void Log(LogType type, std::string text);
inline void LogInfo(std::string text) {
    Log(LogType::Info, std::move(text));
}
inline void LogWarning(std::string text) {
    Log(LogType::Warning, std::move(text));
}
inline void LogError(std::string text) {
    Log(LogType::Error, std::move(text));
}

// Sinks are called under the log lock, in the order they were added; a sink must not log itself.
int AddLogSink(std::function<void(const LogEntry&)> sink);
void RemoveLogSink(int id);
// The stderr sink is on by default; quiet runs (benchmarks, the level player) can turn it off.
void SetStderrLogging(bool enabled);
// Marks the calling thread as the main thread for LogEntry::mainThread.
void SetLogMainThread();

// Collects log entries while alive; for tests.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    int Count(LogType type) const;
    std::vector<LogEntry> entries() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int sinkId_ = 0;
};

}  // namespace engine
