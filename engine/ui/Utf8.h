// UTF-8 to code points and back; text layout counts characters as code points.
#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

// Invalid bytes become U+FFFD, so a bad string still lays out one character per byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine::ui
