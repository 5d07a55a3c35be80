/*
 * Feeds pointer, key and text events into an InputText and mirrors the result into a Text, a
 * placeholder and a caret bar. Focus is the gate: ActivateInputField opens it, OnTextInput and
 * OnKey ignore input without it, and DeactivateInputField closes it and raises onEndEdit. Edits
 * only alter edit_ and notify listeners; LateUpdate carries the state to the visible objects.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void InputField::SetText(const std::string& text) {
    if (edit_.SetText(text)) Changed();
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    edit_.SetText(text);
}

void InputField::SetCharacterLimit(int limit) {
    // A shorter limit can cut the text, which counts as a change for listeners.
    if (edit_.SetCharacterLimit(limit)) Changed();
}

void InputField::Changed() {
    onValueChanged_.Invoke(edit_.text());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // Activating a focused field again keeps its blink phase and only repeats the selection.
    if (!focused_) {
        focused_ = true;
        focusedAt_ = world().time().unscaledTime;
        // Only asks the platform for text events (an on-screen keyboard on phones); harmless headless.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
    }
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callbacks below: losing the selection can lead back here through
    // OnDeselect, and the guard above then stops onEndEdit from being raised twice.
    focused_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
    onEndEdit_.Invoke(edit_.text());
    // Only gives up a selection this object still holds, so one that has moved elsewhere is kept.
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
            // The text is read again after the edit ends, so onSubmit sees any change an onEndEdit
            // listener made.
            DeactivateInputField();
            onSubmit_.Invoke(edit_.text());
            return;
        case UiKey::Cancel:
            // Cancel keeps what was typed; the earlier text is not restored.
            DeactivateInputField();
            return;
        case UiKey::Backspace:
            if (edit_.Key(EditKey::Backspace)) Changed();
            return;
        case UiKey::Delete:
            if (edit_.Key(EditKey::Delete)) Changed();
            return;
        case UiKey::Left:
            // Caret moves leave the text alone, so there is no change to report.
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
    // Depends on the text alone, so an empty field shows its placeholder even while focused.
    if (Graphic* p = placeholder.get()) p->SetEnabled(edit_.text().empty());
    UpdateCaret();
}

void InputField::UpdateCaret() {
    Text* t = textComponent.get();
    if (t == nullptr) return;
    if (!caret_ && focused_) {
        GameObject& go = world().CreateObject("Caret", &t->transform());
        auto& rect = go.AddComponent<RectTransform>();
        RectData d;
        d.sizeDelta = {2, static_cast<float>(t->fontSize)};
        rect.SetData(d);
        auto& bar = go.AddComponent<Image>();
        bar.raycastTarget = false;
        caret_ = Handle<Graphic>(static_cast<Graphic*>(&bar));
    }
    Graphic* bar = caret_.get();
    if (bar == nullptr) return;
    // On real time, so it blinks while the game is paused; it shows at once after focusing.
    const double shown = world().time().unscaledTime - focusedAt_;
    // On for the first half of each period: with 0.5 s, 0.3 is on, 0.7 is off and 1.2 is on again.
    const bool on = focused_ && std::fmod(shown, 2.0 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    bar->SetColor(caretColor);
    bar->SetEnabled(on);
    if (!focused_) return;
    const TextMesh& mesh = t->textMesh();
    const float ppu = t->pixelsPerUnit() > 0 ? t->pixelsPerUnit() : 1;
    // One record per character and one after the last: the caret stands at its character's pen.
    float x = t->rectTransform().rect().x;
    if (!mesh.characters.empty()) {
        // The caret may lie past the records of the current mesh, so it is clamped: caret 5 with 3
        // records uses index 2. Negatives are raised to 0 before the cast, which would turn them
        // into huge values.
        const size_t i = std::min(static_cast<size_t>(std::max(edit_.caret(), 0)), mesh.characters.size() - 1);
        x = mesh.characters[i].x / ppu;
    }
    auto* rect = bar->gameObject().GetComponent<RectTransform>();
    RectData d = rect->data();
    // Anchored at the middle of the text's rectangle.
    d.anchoredPosition = {x - t->rectTransform().rect().center().x, 0};
    rect->SetData(d);
}

bool kestovaRegister_InputField() {
    auto b = ComponentRegistry::Default().Register<InputField>("InputField");
    Selectable::SelectableFields(b);
    b.Field("textComponent", &InputField::textComponent).Field("placeholder", &InputField::placeholder);
    return true;
}

}  // namespace engine::ui
