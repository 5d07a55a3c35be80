// Content hashes for names and files that must stay stable from run to run.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

// The first 128 bits of SHA-256, as 32 lower-case hexadecimal digits.
std::string Hash128Hex(std::span<const unsigned char> bytes);
std::string Hash128Hex(std::string_view text);

}  // namespace engine
