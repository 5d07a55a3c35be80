/*
 * Keeps the current sprite source in a function-local static that starts out null. Lookups go
 * through it, and a missing source and a missing sprite end alike in a warning and a null result.
 */
#include "board/model/BoardSprites.h"

#include <string>

#include "engine/core/Log.h"

namespace kestova {
namespace {
SpriteSource*& Current() {
    static SpriteSource* source = nullptr;
    return source;
}
}  // namespace

SpriteSource* BoardSprites::Get() { return Current(); }
void BoardSprites::Set(SpriteSource* source) { Current() = source; }

std::shared_ptr<engine::Sprite> BoardSprites::Find(std::string_view loaderName) {
    std::shared_ptr<engine::Sprite> sprite = Current() ? Current()->Find(loaderName) : nullptr;
    if (!sprite) engine::LogWarning("No sprite \"" + std::string(loaderName) + "\"");
    return sprite;
}

}  // namespace kestova
