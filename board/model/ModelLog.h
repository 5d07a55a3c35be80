// Error reporting of the board model; forwards to the engine log once it is there.
#pragma once

#include <functional>
#include <string>

namespace kestova {

void LogModelError(const std::string& text);

// Replaces where model errors go (tests collect them); an empty function restores stderr.
void SetModelLogSink(std::function<void(const std::string&)> sink);

}  // namespace kestova
