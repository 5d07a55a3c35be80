/*
 * Edits UTF-8 text by decoding it to code points, changing those and encoding them back, so caret
 * and limit count code points, not bytes. Each edit returns whether the text changed, which
 * callers use to decide on notifying. The caret stays between 0 and the text's length, as insert
 * and erase require.
 */
#include "engine/ui/InputText.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace engine::ui {

bool InputText::SetText(std::string_view text) {
    std::u32string chars = DecodeUtf8(text);
    if (characterLimit_ > 0 && static_cast<int>(chars.size()) > characterLimit_)
        chars.resize(characterLimit_);
    std::string next = EncodeUtf8(chars);
    // The caret jumps to the end even when the text is unchanged and false is returned.
    caret_ = static_cast<int>(chars.size());
    if (next == text_) return false;
    text_ = std::move(next);
    return true;
}

bool InputText::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    return SetText(std::string(text_));
}

bool InputText::Insert(std::string_view typed) {
    std::u32string chars = DecodeUtf8(text_);
    std::u32string add;
    for (char32_t c : DecodeUtf8(typed)) {
        if (c == U'\n' || c == U'\r' || c < 0x20) continue;  // single-line fields
        add.push_back(c);
    }
    if (characterLimit_ > 0) {
        // With limit 5 and 3 characters present, room is 2, so typing "abcd" inserts "ab".
        int room = characterLimit_ - static_cast<int>(chars.size());
        if (room <= 0) return false;
        if (static_cast<int>(add.size()) > room) add.resize(room);
    }
    if (add.empty()) return false;
    chars.insert(static_cast<size_t>(caret_), add);
    caret_ += static_cast<int>(add.size());
    text_ = EncodeUtf8(chars);
    return true;
}

bool InputText::Key(EditKey key) {
    std::u32string chars = DecodeUtf8(text_);
    int n = static_cast<int>(chars.size());
    switch (key) {
        case EditKey::Left:
            caret_ = std::max(0, caret_ - 1);
            return false;
        case EditKey::Right:
            caret_ = std::min(n, caret_ + 1);
            return false;
        case EditKey::Home:
            caret_ = 0;
            return false;
        case EditKey::End:
            caret_ = n;
            return false;
        case EditKey::Backspace:
            // Nothing lies before the caret at the start, and index -1 must not reach erase.
            if (caret_ == 0) return false;
            chars.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
            break;
        case EditKey::Delete:
            if (caret_ >= n) return false;
            chars.erase(static_cast<size_t>(caret_), 1);
            break;
    }
    text_ = EncodeUtf8(chars);
    return true;
}

}  // namespace engine::ui
