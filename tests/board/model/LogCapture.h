// Collects board-model errors while alive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/model/ModelLog.h"

namespace kestova::test {

class LogCapture {
public:
    LogCapture() {
        SetModelLogSink([this](const std::string& text) { entries.push_back(text); });
    }
    ~LogCapture() { SetModelLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view part) const {
        for (const auto& e : entries) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> entries;
};

}  // namespace kestova::test
