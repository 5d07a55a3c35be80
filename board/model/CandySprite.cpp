/*
 * Accepts the tag message with either a std::string or a C string; a null C string becomes an
 * empty tag.
 */
#include "board/model/CandySprite.h"

namespace kestova {

void CandySprite::OnMessage(std::string_view name, const std::any& arg) {
    if (name != "SetTag") return;
    if (const auto* tag = std::any_cast<std::string>(&arg)) {
        SetTag(*tag);
    } else if (const auto* text = std::any_cast<const char*>(&arg)) {
        SetTag(*text ? *text : "");
    }
}

}  // namespace kestova
