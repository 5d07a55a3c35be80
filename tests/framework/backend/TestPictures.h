// Picture helpers for the image tests, kept apart from the HTTP headers, whose Image differs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
struct Sprite;
}

namespace kestova::testing {

std::vector<std::uint8_t> PngBytes(int width, int height);
std::pair<int, int> SpriteSize(const std::shared_ptr<engine::Sprite>& sprite);

}  // namespace kestova::testing
