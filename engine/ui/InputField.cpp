#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void InputField::SetText(const std::string& text) {
    if (edit_.SetText(text)) Changed();
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    edit_.SetText(text);
}

void InputField::SetCharacterLimit(int limit) {
    if (edit_.SetCharacterLimit(limit)) Changed();
}

void InputField::Changed() {
    onValueChanged_.Invoke(edit_.text());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (!focused_) {
        focused_ = true;
        // Only asks the platform for text events (an on-screen keyboard on phones); harmless headless.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
    }
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
    onEndEdit_.Invoke(edit_.text());
    if (EventSystem* es = EventSystem::Find(world());
        es != nullptr && es->selectedGameObject() == &gameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::OnPointerClick(const PointerEventData& e) {
    (void)e;
    ActivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnTextInput(const std::string& text) {
    if (!focused_ || !IsInteractable()) return;
    if (edit_.Insert(text)) Changed();
}

void InputField::OnKey(UiKey key) {
    if (!focused_ || !IsInteractable()) return;
    switch (key) {
        case UiKey::Submit:
        case UiKey::Cancel:
            DeactivateInputField();
            return;
        case UiKey::Backspace:
            if (edit_.Key(EditKey::Backspace)) Changed();
            return;
        case UiKey::Delete:
            if (edit_.Key(EditKey::Delete)) Changed();
            return;
        case UiKey::Left:
            edit_.Key(EditKey::Left);
            return;
        case UiKey::Right:
            edit_.Key(EditKey::Right);
            return;
        case UiKey::Home:
            edit_.Key(EditKey::Home);
            return;
        case UiKey::End:
            edit_.Key(EditKey::End);
            return;
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.get()) {
        t->richText = false;  // typed text is shown as typed
        t->SetText(edit_.text());
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(edit_.text().empty());
}

}  // namespace engine::ui
