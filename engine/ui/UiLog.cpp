/*
 * Sends interface messages to a replaceable sink, or to stderr while the sink is empty.
 */
#include "engine/ui/UiLog.h"

#include <cstdio>

namespace engine::ui {
namespace {
// Built on first use, whatever the static initialization order.
UiLogSink& Sink() {
    static UiLogSink sink;
    return sink;
}
}  // namespace

void UiLog(UiLogLevel level, const std::string& text) {
    if (Sink()) {
        Sink()(level, text);
        return;
    }
    std::fprintf(stderr, "[ui %s] %s\n", level == UiLogLevel::Error ? "error" : "warning", text.c_str());
}

void SetUiLogSink(UiLogSink sink) {
    Sink() = std::move(sink);
}

}  // namespace engine::ui
