// Whole files read into memory in one go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The file's bytes; empty when it cannot be opened or read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);

}  // namespace engine
