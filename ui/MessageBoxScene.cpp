/*
 * Fills a message box from plain data: the short OnStart forms build a list of ButtonConfig and
 * hand it to the full form, which writes the texts, creates button and item prefabs under named
 * holders and wires the clicks. Children are found by path and a missing one is skipped, so a
 * template may leave parts out. A press passes the pressed button to the config's callback; the
 * click handler does not close the box itself, so that is left to the callback.
 */
#include "ui/MessageBoxScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/EscapeButtonControler.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

// Leaves localPosition at ButtonConfig's own default, which the full OnStart then applies to the
// created object.
ButtonConfig Button(const char* parent, const char* prefab, const std::string& label, bool isDefault,
                    std::function<void(engine::Component*)> onClick) {
    ButtonConfig b;
    b.parent = parent;
    b.prefab = prefab;
    b.label = label;
    b.isDefault = isDefault;
    b.onClick = std::move(onClick);
    return b;
}

// A button of the short forms: gives the caller its answer.
std::function<void(engine::Component*)> Answer(const std::function<void(bool)>& action, bool value) {
    // Both values are captured by copy, because the press comes after the caller's function object
    // may be gone. With an empty action the button still works but answers nobody.
    return [action, value](engine::Component*) {
        if (action) action(value);
    };
}

}  // namespace

engine::Transform* MessageBoxScene::Child(const std::string& path) const {
    return transform().Find(path);
}

void MessageBoxScene::OnStart(const std::string& title, const std::string& message,
                              const std::vector<ButtonConfig>* buttons, const std::vector<PrefabConfig>* prefabs,
                              bool updateSiblingIndex) {
    if (engine::Transform* t = Child(kTitle)) {
        if (auto* text = t->gameObject().GetComponent<engine::ui::Text>()) text->SetText(title);
    }
    if (engine::Transform* d = Child(kDesc)) {
        // An empty message switches off the whole description object, not just its text.
        d->gameObject().SetActive(!message.empty());
        if (auto* text = d->gameObject().GetComponent<engine::ui::Text>()) text->SetText(message);
    }
    if (buttons != nullptr) {
        for (const ButtonConfig& config : *buttons) {
            engine::Transform* holder = Child(config.parent);
            if (holder == nullptr) continue;
            // A holder may be inactive in the template; it is switched on once a config names it,
            // even if creating the prefab then fails.
            holder->gameObject().SetActive(true);
            engine::GameObject* made = PrefabSource::Create(config.prefab, holder);
            if (made == nullptr) continue;
            // Each new button goes behind the holder's existing children, so buttons stand in the
            // order of the list.
            made->transform().SetAsLastSibling();
            auto* button = made->GetComponent<engine::ui::Button>();
            // The prefab may carry its Button on the root or on a child; the root is preferred.
            if (button == nullptr) button = made->GetComponentInChildren<engine::ui::Button>(true);
            made->transform().SetLocalPosition(config.localPosition);
            if (button != nullptr) {
                // Handles let the listener find out at press time whether the box and the button
                // still exist, which plain pointers could not tell.
                engine::Handle<MessageBoxScene> self(*this);
                engine::Handle<engine::ui::Button> pressed(*button);
                // The callback is copied out of the config because the list belongs to the caller,
                // and the short forms destroy theirs as soon as they return.
                auto onClick = config.onClick;
                button->onClick().AddListener([self, pressed, onClick] {
                    // Once its stack starts closing it, the box answers nothing more: a second press in
                    // the same frame would close whatever lies under it.
                    MessageBoxScene* box = self.get();
                    if (box == nullptr || box->SceneState == _Closing || box->SceneState == _Closed) return;
                    if (onClick) onClick(pressed.get());
                });
            }
            if (auto* text = made->GetComponentInChildren<engine::ui::Text>(true)) text->SetText(config.label);
            // The escape component goes on the object that holds the Button, which may be a child
            // of the created prefab. A default config without a Button gets no back key.
            if (config.isDefault && button != nullptr)
                button->gameObject().AddComponent<EscapeButtonControler>();
        }
    }
    if (prefabs != nullptr) {
        for (const PrefabConfig& config : *prefabs) {
            engine::Transform* holder = Child(config.parent);
            if (holder == nullptr) continue;
            holder->gameObject().SetActive(true);
            engine::GameObject* made = PrefabSource::Create(config.prefab, holder);
            if (made == nullptr) continue;
            // A prefab without an IPrefabUI is still placed; it just receives no content.
            if (auto* item = made->GetComponentInChildren<IPrefabUI>(true)) item->ReceiveMessage(config.content);
            made->transform().SetLocalPosition(config.localPosition);
        }
    }
    if (updateSiblingIndex) {
        // The content and the buttons holder share a parent, so this puts the content after the
        // buttons in sibling order.
        if (engine::Transform* content = Child(kContent)) content->SetAsLastSibling();
    }
}

void MessageBoxScene::OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                              std::function<void()> action) {
    // The lambda drops the pressed button, since this form's action takes no argument. The list
    // can be a local because the full form reads it only during the call.
    std::vector<ButtonConfig> buttons{Button(kButtons, kOk, btn_ok, true, [action](engine::Component*) {
        if (action) action();
    })};
    OnStart(title, message, &buttons, nullptr, false);
}

void MessageBoxScene::OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                              std::function<void(bool)> action) {
    std::vector<ButtonConfig> buttons{Button(kButtons, kOk, btn_ok, false, Answer(action, true)),
                                      Button(kRightTop, kClose, "", true, Answer(action, false))};
    OnStart(title, message, &buttons, nullptr, false);
}

void MessageBoxScene::OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                              const std::string& btn_cancel, std::function<void(bool)> action) {
    // The confirming answer wears the cancel style and the refusing one the ok style, as the art has it.
    std::vector<ButtonConfig> buttons{Button(kButtons, kCancel, btn_ok, false, Answer(action, true)),
                                      Button(kButtons, kOk, btn_cancel, true, Answer(action, false))};
    OnStart(title, message, &buttons, nullptr, false);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(MessageBoxScene, Field("UICanvas", &MessageBoxScene::UICanvas),
                         Field("BackgroundCanvasUI", &MessageBoxScene::BackgroundCanvasUI));

}  // namespace kestova
