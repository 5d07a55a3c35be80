// Error reporting of the interface code; tests swap the sink to see what was reported.
#pragma once

#include <functional>
#include <string>

namespace engine::ui {

enum class UiLogLevel { Warning, Error };

using UiLogSink = std::function<void(UiLogLevel, const std::string&)>;

void UiLog(UiLogLevel level, const std::string& text);
// Replaces the sink (stderr by default); an empty function restores the default.
void SetUiLogSink(UiLogSink sink);

}  // namespace engine::ui
