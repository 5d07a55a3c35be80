// A one-line text entry: typed through SDL text events while selected, with a character limit and events.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/InputText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class InputField : public Selectable, public IKeyboardHandler {
public:
    // Shows the text; the placeholder shows instead while the text is empty.
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;

    const std::string& text() const { return edit_.text(); }
    // Raises onValueChanged when the text changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int characterLimit() const { return edit_.characterLimit(); }
    void SetCharacterLimit(int limit);

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }
    // Enter: raised with the text after the edit ends.
    UiEvent<const std::string&>& onSubmit() { return onSubmit_; }

    bool isFocused() const { return focused_; }
    int caretPosition() const { return edit_.caret(); }
    // The blinking bar at the caret while focused (made on first focus, under the text); null before.
    Graphic* caret() const { return caret_.get(); }
    static constexpr float kCaretBlinkSeconds = 0.5f;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    void ActivateInputField();
    // Ends the edit: raises onEndEdit with the text.
    void DeactivateInputField();

    void OnTextInput(const std::string& text) override;
    void OnKey(UiKey key) override;
    void OnDeselect() override { DeactivateInputField(); }

protected:
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Changed();
    void UpdateCaret();
    InputText edit_;
    Handle<Graphic> caret_;
    double focusedAt_ = 0;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
    UiEvent<const std::string&> onSubmit_;
};

KESTOVA_DECLARE_COMPONENT(InputField);

}  // namespace engine::ui
