/*
 * Builds the dated log path and the text of one entry as plain strings; Append then writes an
 * entry to path_ under a lock and reports failure as false.
 */
#include "framework/ErrorLogFile.h"

#include <cstdio>

#include "framework/FileHelper.h"

namespace kestova {

std::string ErrorLogFile::PathFor(const std::string& folder, int year, int month, int day) {
    char name[40];
    // Zero padding keeps names in date order: 2024, 3, 7 gives output_log_2024_03_07.txt.
    std::snprintf(name, sizeof(name), "output_log_%04d_%02d_%02d.txt", year, month, day);
    return FileHelper::Join(folder, name);
}

std::string ErrorLogFile::Entry(std::string_view typeName, std::string_view shortTime,
                                std::string_view message, std::string_view stackTrace) {
    const std::string bar(25, '=');
    std::string out;
    out.reserve(64 + message.size() + stackTrace.size());
    out.append(bar).append("[").append(shortTime).append("]").append(bar).append("\n");
    out.append(typeName).append("\n");
    out.append(message).append("\n");
    out.append(stackTrace);
    return out;
}

bool ErrorLogFile::Append(std::string_view entry) {
    // The lock belongs to this object, so threads writing to one path have to share the same
    // ErrorLogFile.
    std::lock_guard guard(lock_);
    try {
        FileHelper::AppendAllText(path_, entry);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kestova
