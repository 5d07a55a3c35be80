// The editing state of an input field: text, caret and character limit, fed by key and text input.
#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

enum class EditKey { Backspace, Delete, Left, Right, Home, End };

class InputText {
public:
    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit) and puts the caret at its end; true when the text changed.
    bool SetText(std::string_view text);
    int characterLimit() const { return characterLimit_; }
    // 0 means no limit; a shorter limit cuts the current text.
    bool SetCharacterLimit(int limit);
    int caret() const { return caret_; }  // in characters

    // Typed text at the caret, as much as the limit allows; true when the text changed.
    bool Insert(std::string_view typed);
    bool Key(EditKey key);

private:
    std::string text_;
    int characterLimit_ = 0;
    int caret_ = 0;
};

}  // namespace engine::ui
