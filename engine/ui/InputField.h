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

    bool isFocused() const { return focused_; }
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
    InputText edit_;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

KESTOVA_REGISTER_COMPONENT(InputField, Field("targetGraphic", &InputField::targetGraphic),
                           Field("textComponent", &InputField::textComponent),
                           Field("placeholder", &InputField::placeholder));

}  // namespace engine::ui
