// Collects the errors logged while alive, as texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace kestova::test {

// Capture starts at construction, so declare one just before the calls under test; what was logged
// earlier is not included.
class LogCapture {
public:
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : capture_.entries()) {
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        }
        return out;
    }
    // Matches part of an error's text; other log types do not count.
    bool Contains(std::string_view part) const { return capture_.Contains(engine::LogType::Error, part); }

private:
    engine::ScopedLogCapture capture_;
};

}  // namespace kestova::test
