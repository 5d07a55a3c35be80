/*
 * Collects a typed report and sends it as a message under the given title. OnStart wires the close
 * button first, then keeps the submit button usable only while the field holds text. A tap locks
 * the field and marks the button as loading until the send callback arrives; failure restores both
 * for another try, success closes the popup. A toast tells the outcome while the popup is still
 * there.
 */
#include "social/settings/ReportScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/inbox/ServerMessageHelper.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace {

std::string Text(const char* key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

void SetReady(engine::ui::Button& submit, bool ready) {
    submit.SetInteractable(ready);
    TransformExtension::SetGrayTransform(&submit.transform(), !ready);
}

}  // namespace

ReportScene* ReportScene::Open(std::function<void()> action, const std::string& supportTitle) {
    auto* scene = MySceneManager::GetDefault().Popup<ReportScene>(kTemplate, &SceneEffects::ScaleFadeInEffect,
                                                                  &SceneEffects::ScaleFadeOutEffect);
    if (scene) scene->OnStart(std::move(action), supportTitle);
    return scene;
}

void ReportScene::Close() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

void ReportScene::OnStart(std::function<void()> action, const std::string& support_title) {
    engine::Transform& root = transform();
    engine::Handle<ReportScene> self(*this);
    engine::ui::Button* close = nullptr;
    if (TransformExtension::FindType(root, kClose, close))
        close->onClick().AddListener(*this, [self, action] {
            if (ReportScene* s = self.get()) s->Close();
            // Runs after the close request, so a screen the action opens, such as the settings
            // screen coming back, follows this one's closing.
            if (action) action();
        });

    engine::ui::InputField* input = nullptr;
    // The close button is already wired, so the popup can still be dismissed when the field or the
    // submit button is missing.
    if (!TransformExtension::FindType(root, kInput, input)) return;
    if (!input->textComponent) {
        engine::ui::Text* text = nullptr;
        if (TransformExtension::FindType(input->transform(), "Text", text))
            input->textComponent = engine::Handle<engine::ui::Text>(text);
    }
    engine::ui::Button* submit = nullptr;
    if (!TransformExtension::FindType(root, kSubmit, submit)) return;
    input->SetCharacterLimit(kMaxCharacters);
    // The listener below hears only later changes, so the state for the present text is set here.
    SetReady(*submit, !input->text().empty());

    engine::Handle<engine::ui::InputField> field(*input);
    engine::Handle<engine::ui::Button> button(*submit);
    input->onValueChanged().AddListener(*this, [button](const std::string& text) {
        if (auto* b = button.get()) SetReady(*b, !text.empty());
    });
    const std::string title = support_title;
    submit->onClick().AddListener(*this, [self, field, button, title] {
        auto* f = field.get();
        auto* b = button.get();
        // Text and widgets are taken at tap time; an empty report or a vanished widget sends
        // nothing.
        if (!f || !b || f->text().empty()) return;
        // Locked so the text on screen stays the one being sent.
        f->SetInteractable(false);
        KestovaHelper2::AppendButtonLoading(b, true);
        ServerMessageHelper::Get().Send(title, f->text(), [self, field, button](bool sent) {
            ReportScene* scene = self.get();
            // If the popup was closed while the send was pending, the result is dropped without a
            // toast.
            if (!scene) return;
            if (!sent) {
                if (auto* again = field.get()) again->SetInteractable(true);
                KestovaHelper2::DeleteButtonLoading(button.get());
                MemoryStringExtensions::showAsToast(Text("message_report_faild"));
                return;
            }
            MemoryStringExtensions::showAsToast(Text("message_report_completed"));
            // Close is called directly, so the close button's action does not run.
            scene->Close();
        });
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ReportScene, Field("UICanvas", &ReportScene::UICanvas),
                         Field("BackgroundCanvasUI", &ReportScene::BackgroundCanvasUI));

}  // namespace kestova
