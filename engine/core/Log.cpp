/*
 * Sends each message to stderr, unless that is turned off, and then to the registered sinks, all
 * on the caller's thread while one process-wide mutex is held. ScopedLogCapture is such a sink and
 * copies the entries under a mutex of its own. The locks nest one way, log mutex first and capture
 * mutex second, so its readers take the inner one alone.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <thread>

namespace engine {
namespace {

struct Sink {
    int id;
    std::function<void(const LogEntry&)> fn;
};

struct Logger {
    std::mutex mutex;
    std::vector<Sink> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    // Starts as whichever thread first touches the logger, until SetLogMainThread replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
};

Logger& TheLogger() {
    // Built on first use, so code that runs before main can log too.
    static Logger logger;
    return logger;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Exception:
            return "exception";
    }
    return "?";
}

void Log(LogType type, std::string text) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    LogEntry entry{type, std::move(text), {}, std::this_thread::get_id() == logger.mainThread};
    if (logger.stderrEnabled) std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), entry.text.c_str());
    // A sink may not add or remove sinks either: the mutex is not recursive and this loop is
    // walking the vector.
    for (auto& sink : logger.sinks) sink.fn(entry);
}

int AddLogSink(std::function<void(const LogEntry&)> sink) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    // Ids start at 1, so a capture's initial 0 names no sink.
    int id = logger.nextId++;
    logger.sinks.push_back({id, std::move(sink)});
    return id;
}

void RemoveLogSink(int id) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    std::erase_if(logger.sinks, [id](const Sink& s) { return s.id == id; });
}

void SetStderrLogging(bool enabled) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    logger.stderrEnabled = enabled;
}

void SetLogMainThread() {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    logger.mainThread = std::this_thread::get_id();
}

ScopedLogCapture::ScopedLogCapture() {
    sinkId_ = AddLogSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    // Takes the log mutex, so a Log call still running finishes with the captured this before the
    // members are destroyed.
    RemoveLogSink(sinkId_);
}

bool ScopedLogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

bool ScopedLogCapture::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.type == type && e.text.find(text) != std::string::npos) return true;
    return false;
}

int ScopedLogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_) n += e.type == type;
    return n;
}

std::vector<LogEntry> ScopedLogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void ScopedLogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
