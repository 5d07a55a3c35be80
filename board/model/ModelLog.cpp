/*
 * Hands each model error to one process-wide sink, or to stderr while no sink is set.
 */
#include "board/model/ModelLog.h"

#include <iostream>
#include <utility>

namespace kestova {
namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void LogModelError(const std::string& text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::cerr << "[error] " << text << '\n';
}

// An empty function brings back the stderr output.
void SetModelLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

}  // namespace kestova
