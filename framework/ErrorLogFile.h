// The dated file of errors and exceptions: entry format and appends that are safe across threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace kestova {

class ErrorLogFile {
public:
    // "output_log_yyyy_MM_dd.txt" inside `folder`.
    static std::string PathFor(const std::string& folder, int year, int month, int day);
    // Header with the short time between rows of "=", then type, message and stack trace,
    // joined by line feeds with nothing after the stack trace.
    static std::string Entry(std::string_view typeName, std::string_view shortTime, std::string_view message,
                             std::string_view stackTrace);

    explicit ErrorLogFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Appends whole entries one at a time; any file-system failure drops the entry quietly,
    // since the log must never disturb the game.
    bool Append(std::string_view entry);

private:
    std::string path_;
    std::mutex lock_;
};

}  // namespace kestova
